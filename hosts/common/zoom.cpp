#include "hosts/common/zoom.h"

#include <algorithm>
#include <cmath>

namespace flim {
namespace {

// Where the picture may start along a window axis: covering the window
// where it is the longer, inside it where it is the shorter.
double leftmost(int span, int window) { return std::min(0, window - span); }
double rightmost(int span, int window) { return std::max(0, window - span); }

// Where a picture `span` long starts along a window axis `window` long, its
// point `centre` (a fraction of it) at the window's centre.
int placeAlong(double centre, int span, int window) {
    const double at = std::round(window / 2.0 - centre * span);
    return static_cast<int>(std::clamp(at, leftmost(span, window), rightmost(span, window)));
}

// A centre along one axis as far as the picture, `span` long, may go: a pan
// or a zoom beyond an edge leaves nothing over for the next one to undo.
double settled(double centre, int span, int window) {
    const double left = std::clamp(window / 2.0 - centre * span, leftmost(span, window), rightmost(span, window));
    return (window / 2.0 - left) / span;
}

ZoomView settled(ZoomView v, int windowWidth, int windowHeight) {
    // Back to the fitting picture, the whole one, centred.
    if (v.zoom <= 1) return ZoomView{};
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
    if (zoom == 1) return fit;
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
    // The picture's point under (x, y), which stays there: from where the
    // picture lies before its rectangle is rounded to whole pixels, so that
    // a pinch of many steps does not add up their roundings.
    const double u = (x - (windowWidth / 2.0 - v.centreX * r.w)) / r.w;
    const double w = (y - (windowHeight / 2.0 - v.centreY * r.h)) / r.h;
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
