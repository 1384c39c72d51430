/*
 * Keeps a list of components, refusing nulls and duplicates, and hides or shows all of them in one
 * pass; the notify object is told before doHide or doShow returns, and the immediate flag changes
 * nothing.
 */
#include "textpres/frames/TovFrameHider.h"

#include <algorithm>

#include "screen/compo/Component.h"
#include "textpres/frames/FrameHiderNotify.h"

namespace tov {

bool TovFrameHider::addFrame(lumo::imagecompo::Component* component) {
    // A false result tells the caller that the component was null or already a frame, so nothing
    // was added.
    if (!component || std::find(frames_.begin(), frames_.end(), component) != frames_.end()) return false;
    frames_.push_back(component);
    return true;
}

bool TovFrameHider::removeFrame(lumo::imagecompo::Component* component) {
    const auto found = std::find(frames_.begin(), frames_.end(), component);
    if (found == frames_.end()) return false;
    frames_.erase(found);
    return true;
}

void TovFrameHider::doHide(FrameHiderNotify* notify, bool) {
    for (lumo::imagecompo::Component* frame : frames_) frame->setVisible(false);
    if (notify) notify->onFramesHidden(this);
}

void TovFrameHider::doShow(FrameHiderNotify* notify, bool) {
    for (lumo::imagecompo::Component* frame : frames_) frame->setVisible(true);
    if (notify) notify->onFramesShown(this);
}

}  // namespace tov
