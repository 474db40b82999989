#include "app/program_directory.h"

#include <filesystem>

namespace quillmoor {

std::string runningProgramDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error).string();
  return program.parent_path().string();
}

}  // namespace quillmoor
