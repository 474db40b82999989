#include "text/base_directory.h"

namespace quillmoor {

namespace {

// An absolute path from the environment, without the slashes at its end (the root gives "").
std::optional<std::string> absoluteValue(const std::optional<std::string>& value) {
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  std::string path = *value;
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::optional<std::string> userBaseDirectory(const EnvironmentReader& environment, const char* variable,
                                             const char* underHome, const char* name) {
  if (const std::optional<std::string> base = absoluteValue(environment(variable))) return *base + "/" + name;
  if (const std::optional<std::string> home = absoluteValue(environment("HOME"))) {
    return *home + "/" + underHome + "/" + name;
  }
  return std::nullopt;
}

}  // namespace quillmoor
