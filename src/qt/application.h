// The Qt application, made only when a display can be opened.
#pragma once

#include <QApplication>
#include <memory>

namespace quillmoor {

// Makes the application on the window system that QT_QPA_PLATFORM, DISPLAY or
// WAYLAND_DISPLAY names, with no command-line arguments of its own (the program reads its
// command line itself, so Qt never takes an image name for one of its options). When no
// display can be opened it prints one line, "quillmoor: cannot open a display: <reason>", to
// standard error and ends the program with status 1 (kExitNoDisplay), instead of Qt's abort.
// Messages that Qt prints while the application is made are held back until it has been made.
std::unique_ptr<QApplication> openDisplay();

}  // namespace quillmoor
