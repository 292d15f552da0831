// The picture enlarged in its window by the host, the editor's screen
// unchanged (as full screen leaves it): how large the picture is over the
// one that fits the window, which part of it lies in the window, and how a
// pinch, a pan or the wheel change that. The browser host keeps one view and
// lays its picture out by zoomedRect; pure, no SDL.
#pragma once
#include "hosts/common/placement.h"

namespace flim {

// The most the picture is enlarged over the one that fits its window: a
// grid cell of a phone's upright picture (5 CSS pixels) becomes 40.
constexpr double kMostZoom = 8;

struct ZoomView {
    // 1: the picture that fits the window (pictureRect), up to kMostZoom.
    double zoom = 1;
    // The picture's point at the window's centre, in fractions of its width
    // and height.
    double centreX = 0.5, centreY = 0.5;
};

// The picture's rectangle in a window of that size: the fitting picture
// enlarged by the view's zoom with the view's point at the window's centre,
// moved as little as keeps the window covered along each axis where the
// picture is the larger, and the picture inside the window along the
// others. At zoom 1 it is pictureRect, the whole picture centred.
PictureRect zoomedRect(const ZoomView& v, int windowWidth, int windowHeight);

// The view enlarged by factor (within 1..kMostZoom) about window point x,
// y, keeping the picture's point under it there as far as the picture may
// go (zoomedRect); back at zoom 1, the whole picture centred.
ZoomView zoomAbout(const ZoomView& v, int windowWidth, int windowHeight, double factor, double x, double y);

// The view with the picture moved by dx, dy window pixels, as far as it may
// go; unzoomed it stays.
ZoomView panBy(const ZoomView& v, int windowWidth, int windowHeight, double dx, double dy);

}  // namespace flim
