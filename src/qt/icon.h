// The window's icon: a 32 x 32 picture in colours of the 16 standard ones, drawn in
// data/quillmoor.xpm. (The desktop's icons are drawn for their sizes in data/icons.)
#pragma once

#include <QIcon>
#include <QImage>

namespace quillmoor {

QImage programIconImage();
QIcon programIcon();

}  // namespace quillmoor
