// The program's own icon: a 32 x 32 picture in colours of the 16 standard ones, drawn once in
// data/quillmoor.xpm (the installed icons are made from the same file).
#pragma once

#include <QIcon>
#include <QImage>

namespace quillmoor {

QImage programIconImage();
QIcon programIcon();

}  // namespace quillmoor
