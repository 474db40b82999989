// A lower layer that includes a higher one in angle brackets, which the check must refuse too;
// the system and library headers beside it are no concern of the check.
#pragma once

#include <QWidget>
#include <sys/stat.h>

#include <editor/main_window.h>
