// The running editor: the shared state, the main window, the two dialogs (made when first
// needed) and the outside things it works through. It wires every handler to its control.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/module1.h"
#include "editor/form1.h"
#include "editor/message_boxes.h"

namespace quillmoor {

class Form2;
class Form3;
class FileSystem;
class RandomSource;

class Program {
 public:
  // programDirectory: the directory that holds the running program, where the sprite-name
  // file lies.
  Program(MessageBoxes& messages, FileSystem& fileSystem, RandomSource& random, std::string programDirectory);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Module1 module1;
  Form1 form1;

  Form2* form2() const { return m_form2.get(); }  // nothing until first needed
  Form3* form3() const { return m_form3.get(); }

  // File, Load and Tools, GoTo: create the dialog if needed, show it or bring it to the front.
  void showForm2();
  void showForm3();
  // The user closed a dialog with its close box: it is destroyed.
  void closeForm2();
  void closeForm3();
  // The user closed the main window: the program ends at once.
  void closeForm1();

  // Loads the image at directory/fileName with the sprite-name file beside the program.
  void OpenRom(const std::string& directory, const std::string& fileName);

  // The directory the Open ROM dialog tries first when it is made (see Form3); empty, the
  // default, for the working directory. A dialog that is already made stays where it is.
  void setOpenRomStartDirectory(std::string directory) { m_openRomStartDirectory = std::move(directory); }

  // Ends the program: every file closes and no further handling runs.
  void end();
  bool ended() const { return m_ended; }

  MessageBoxes& messages() { return m_messages; }
  const std::string& programDirectory() const { return m_programDirectory; }

  // Told when a dialog has been made (true) or is about to be destroyed (false).
  std::function<void(Window&, bool)> dialogObserver;
  // Told once when the program ends.
  std::function<void()> endObserver;

 private:
  Handler guarded(std::function<void()> handler);
  void wireForm1();
  void quitQuestion();

  MessageBoxes& m_messages;
  FileSystem& m_fileSystem;
  RandomSource& m_random;
  std::string m_programDirectory;
  std::string m_openRomStartDirectory;
  std::unique_ptr<Form2> m_form2;
  std::unique_ptr<Form3> m_form3;
  bool m_ended = false;
};

}  // namespace quillmoor
