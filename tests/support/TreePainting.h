#pragma once
// Painting a component tree in a test as the screen flipper would: in bands on
// the painting threads of this run (VELMARIN_THREADS, else the machine's),
// and on the calling thread where bands cannot be used. Header only: the
// suites that paint link the screen library themselves.

#include "screen/compo/BandedPaint.h"
#include "screen/compo/Component.h"
#include "screen/compo/PaintWorkerPool.h"
#include "screen/screen2d/Canvas.h"

namespace velmarin::test {

inline lumo::imagecompo::PaintWorkerPool& testPaintPool() {
    static lumo::imagecompo::PaintWorkerPool pool(lumo::imagecompo::PaintWorkerPool::threadCountFromEnvironment());
    return pool;
}

// Paints the canvas clip rectangle from the paint start up (Component::paintArea).
inline void paintAreaOnTestThreads(lumo::imagecompo::Component& root, lumo::screen2d::Canvas& canvas) {
    if (!lumo::imagecompo::paintAreaInBands(root, canvas, testPaintPool())) root.paintArea(canvas);
}

}  // namespace velmarin::test
