// Writes every registered picture into a folder, each as its file and as a C++ source that embeds
// it; with --check, compares the folder with what the generators make now.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "assets/makers.h"

namespace {

std::string SourceName(const std::string& name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), '.', '_');
  return s + ".cpp";
}

std::string Source(const std::string& name, const assets::Bytes& bytes) {
  std::ostringstream o;
  o << "// Made by assets/tool/make_assets from the generator of " << name << "; regenerate, do not edit.\n"
    << "#include \"backends/shared/embedded.h\"\n\nnamespace {\nconst unsigned char kData[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 20 == 0) o << "\n   ";
    o << ' ' << static_cast<unsigned>(bytes[i]) << ',';
  }
  o << "\n};\nconst assets::Registration kRegistration(\"" << name << "\", kData, sizeof kData);\n}  // namespace\n";
  return o.str();
}

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: make_assets OUTDIR | make_assets --check DIR\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  int stale = 0;
  for (const auto& maker : assets::AllMakers()) {
    const assets::Bytes bytes = maker.make();
    const std::string file(bytes.begin(), bytes.end());
    const std::string source = Source(maker.name, bytes);
    const std::pair<std::string, std::string> outputs[] = {{dir + "/" + maker.name, file},
                                                           {dir + "/" + SourceName(maker.name), source}};
    for (const auto& [path, content] : outputs) {
      if (check) {
        std::string have;
        if (!ReadFile(path, &have) || have != content) {
          std::fprintf(stderr, "out of date: %s (run scripts/make-assets)\n", path.c_str());
          ++stale;
        }
      } else {
        std::ofstream out(path, std::ios::binary);
        out << content;
        if (!out) {
          std::fprintf(stderr, "cannot write %s\n", path.c_str());
          return 1;
        }
      }
    }
  }
  if (check) std::printf("%zu pictures checked, %d files out of date\n", assets::AllMakers().size(), stale);
  return stale == 0 ? 0 : 1;
}
