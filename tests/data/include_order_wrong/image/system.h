// A lower layer that includes a higher one in angle brackets, which the check must refuse too;
// the system and library headers beside it are no concern of the check.
#pragma once

#include <editor/main_window.h>
#include <sys/stat.h>

#include <QWidget>
