#include "hosts/common/zoom.h"

#include <algorithm>
#include <cmath>

namespace flim {
namespace {

// Where a picture `span` long starts along a window axis `window` long, its
// point `centre` (a fraction of it) at the window's centre.
int placeAlong(double centre, int span, int window) {
    if (span <= window) return (window - span) / 2;
    const double at = std::round(window / 2.0 - centre * span);
    return static_cast<int>(std::clamp(at, static_cast<double>(window - span), 0.0));
}

// A centre along one axis as far as the picture, `span` long, still covers
// the window there (centred where it is the shorter): a pan or a zoom beyond
// an edge leaves nothing over for the next one to undo.
double settled(double centre, int span, int window) {
    if (span <= window) return 0.5;
    const double left = std::clamp(window / 2.0 - centre * span, static_cast<double>(window - span), 0.0);
    return (window / 2.0 - left) / span;
}

ZoomView settled(ZoomView v, int windowWidth, int windowHeight) {
    const PictureRect r = zoomedRect(v, windowWidth, windowHeight);
    v.centreX = settled(v.centreX, r.w, windowWidth);
    v.centreY = settled(v.centreY, r.h, windowHeight);
    return v;
}

}  // namespace

PictureRect zoomedRect(const ZoomView& v, int windowWidth, int windowHeight) {
    const PictureRect fit = pictureRect(windowWidth, windowHeight);
    if (fit.w <= 0 || fit.h <= 0) return fit;
    const double zoom = std::clamp(v.zoom, 1.0, kMostZoom);
    PictureRect r;
    r.w = static_cast<int>(std::lround(fit.w * zoom));
    r.h = static_cast<int>(std::lround(fit.h * zoom));
    r.x = placeAlong(v.centreX, r.w, windowWidth);
    r.y = placeAlong(v.centreY, r.h, windowHeight);
    return r;
}

ZoomView zoomAbout(const ZoomView& v, int windowWidth, int windowHeight, double factor, double x, double y) {
    const PictureRect r = zoomedRect(v, windowWidth, windowHeight);
    if (r.w <= 0 || r.h <= 0 || !std::isfinite(factor) || factor <= 0) return v;
    // The picture's point under (x, y), which stays there.
    const double u = (x - r.x) / r.w, w = (y - r.y) / r.h;
    ZoomView n;
    n.zoom = std::clamp(v.zoom * factor, 1.0, kMostZoom);
    const PictureRect z = zoomedRect(n, windowWidth, windowHeight);
    n.centreX = (windowWidth / 2.0 - (x - u * z.w)) / z.w;
    n.centreY = (windowHeight / 2.0 - (y - w * z.h)) / z.h;
    return settled(n, windowWidth, windowHeight);
}

ZoomView panBy(const ZoomView& v, int windowWidth, int windowHeight, double dx, double dy) {
    const PictureRect r = zoomedRect(v, windowWidth, windowHeight);
    if (r.w <= 0 || r.h <= 0 || !std::isfinite(dx) || !std::isfinite(dy)) return v;
    ZoomView n = v;
    n.centreX -= dx / r.w;
    n.centreY -= dy / r.h;
    return settled(n, windowWidth, windowHeight);
}

}  // namespace flim
