// What a screen reader is given for each control of the three windows, written out once: the
// window model's tests check that the model decides it, the window tests that Qt reads it from
// the widgets.
#pragma once

#include <span>

namespace quillmoor::testing {

struct ControlReading {
  const char* control;          // its name in the model, the widget's object name
  const char* name;             // its accessible name
  const char* labelledBy = "";  // the label that titles it
  const char* labelFor = "";    // for a label: the control it titles
  const char* description = "";
  const char* nothingSelected = "";  // a list's reading while nothing is selected in it
};

// Every control a screen reader meets in each window (the outlines are paint, not controls).
std::span<const ControlReading> mainWindowReadings();
std::span<const ControlReading> goToDialogReadings();
std::span<const ControlReading> openRomDialogReadings();

}  // namespace quillmoor::testing
