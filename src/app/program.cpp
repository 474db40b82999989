#include "app/program.h"

#include "editor/record_editor.h"
#include "loading/form3.h"
#include "loading/open_rom.h"
#include "navigation/form2.h"
#include "navigation/navigation.h"

namespace quillmoor {

Program::Program(MessageBoxes& messages, FileSystem& fileSystem, RandomSource& random, std::string programDirectory)
    : m_messages(messages),
      m_fileSystem(fileSystem),
      m_random(random),
      m_programDirectory(std::move(programDirectory)) {
  wireForm1();
}

Program::~Program() = default;

Handler Program::guarded(std::function<void()> handler) {
  // Once the program has ended no handling runs.
  return [this, handler = std::move(handler)] {
    if (!m_ended && handler) handler();
  };
}

void Program::wireForm1() {
  form1.Combo1.onClick = guarded([this] { showRecord(form1, module1, m_messages); });
  form1.Combo2.onClick = guarded([this] { typeHandling(form1); });
  form1.Command2.onClick = guarded([this] { saveRecord(form1, module1, m_messages); });
  form1.Command1.onClick = guarded([this] { randomPick(form1, m_random); });
  form1.file_load.onClick = guarded([this] { showForm3(); });
  form1.file_quit.onClick = guarded([this] { quitQuestion(); });
  form1.tools_goto.onClick = guarded([this] { showForm2(); });
  form1.tools_saftey.onClick = guarded([this] { lockToggle(form1); });
}

void Program::quitQuestion() {
  const MessageAnswer answer = m_messages.show(
      MessageRequest{"Are you sure?", "Quit?", MessageButtons::YesNo, MessageAnswer::Yes, MessageIcon::Question});
  if (answer == MessageAnswer::Yes) end();
}

void Program::showForm2() {
  if (m_ended) return;
  if (!m_form2) {
    m_form2 = std::make_unique<Form2>();
    Form2& dialog = *m_form2;
    dialog.Text1.onChange = guarded([&dialog] { keepOffsetUpperCase(dialog); });
    dialog.Command1.onClick = guarded([this, &dialog] { goToOffset(dialog, form1, module1.Offsets, m_messages); });
    if (dialogObserver) dialogObserver(dialog, true);
  }
  m_form2->show();
}

void Program::showForm3() {
  if (m_ended) return;
  if (!m_form3) {
    m_form3 = std::make_unique<Form3>(
        m_fileSystem, m_messages,
        [this](const std::string& directory, const std::string& fileName) { OpenRom(directory, fileName); },
        m_openRomStartDirectory);
    Form3& dialog = *m_form3;
    for (Handler* handler :
         {&dialog.Command1.onClick, &dialog.File1.onDblClick, &dialog.Dir1.onChange, &dialog.Drive1.onChange}) {
      *handler = guarded(std::move(*handler));
    }
    if (dialogObserver) dialogObserver(dialog, true);
  }
  m_form3->show();
}

void Program::closeForm2() {
  if (!m_form2) return;
  if (dialogObserver) dialogObserver(*m_form2, false);
  m_form2.reset();
}

void Program::closeForm3() {
  if (!m_form3) return;
  if (dialogObserver) dialogObserver(*m_form3, false);
  m_form3.reset();
}

void Program::closeForm1() { end(); }

void Program::OpenRom(const std::string& directory, const std::string& fileName) {
  if (m_ended) return;
  quillmoor::OpenRom(module1, form1, m_messages, m_programDirectory, directory, fileName);
}

void Program::end() {
  if (m_ended) return;
  m_ended = true;
  module1.files.closeAll();
  module1.RomFile = 0;
  if (endObserver) endObserver();
}

}  // namespace quillmoor
