// The program's own icon: a 32 x 32 picture in the 16 standard colours.
#pragma once

#include <QIcon>
#include <QImage>

namespace quillmoor {

QImage programIconImage();
QIcon programIcon();

}  // namespace quillmoor
