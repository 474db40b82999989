// A lower layer that includes a higher one, which the include-order check must refuse.
#pragma once

#include "editor/main_window.h"
