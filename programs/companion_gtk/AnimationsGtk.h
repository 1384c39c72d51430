#pragma once
// The tools' windows change at once, without GTK's animations: a part an
// animation brings into view is not there for the keyboard until the
// animation's first frame, and the keys typed before it are lost. GTK's
// file chooser moves the focus to its location field as a typed "/" starts
// to slide the field in, so the path typed after it would lose its first
// keys, all of them on a busy machine, each with a critical message of GTK's.

namespace companion {

// Main thread, once GTK is up. The desktop's own setting is passed over.
void leaveOutAnimations();

}  // namespace companion
