// A folder that includes another of its own layer, which the check must refuse.
#pragma once

#include "image/geometry.h"
#include "window_model/beside.h"
