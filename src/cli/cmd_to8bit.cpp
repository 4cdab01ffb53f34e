#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "image/dib.h"
#include "image/normalize.h"

int RunTo8Bit(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: torvane-cli to8bit IN.bmp OUT.bmp\n");
    return 2;
  }
  const std::string in = argv[0], out = argv[1];
  CFile file;
  if (!file.Open(in, CFile::modeRead)) {
    std::fprintf(stderr, "torvane-cli to8bit: cannot open %s\n", in.c_str());
    return 1;
  }
  HDIB source = ReadDIBFile(file, nullptr);
  file.Close();
  if (!source) {
    std::fprintf(stderr, "torvane-cli to8bit: %s is not a BMP file this program reads\n",
                 in.c_str());
    return 1;
  }
  HDIB converted;
  {
    CGlobalLock lock(source);
    converted = ConvertTo8Bit(lock.get(), GlobalSize(source));
  }
  GlobalFree(source);
  if (!converted) {
    std::fprintf(stderr, "torvane-cli to8bit: cannot convert %s\n", in.c_str());
    return 1;
  }
  CSafeFileWriter writer;
  bool ok = writer.Create(out) && WriteDIBFile(writer, converted) && writer.Commit();
  GlobalFree(converted);
  if (!ok) {
    std::fprintf(stderr, "torvane-cli to8bit: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
