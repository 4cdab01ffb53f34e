// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/command_line.h"
#include "support/test_support.h"

namespace {

// These tests check the command line at two levels: ParseCommandLine called directly, and the
// built program started as a child process. The parser tests compare the fields it returns. The
// process tests judge a run by its exit status, its output text and the files left in a temporary
// folder. RunProgram serves the printing tests, while the help test starts the program itself
// because it needs another environment and reads standard output.
TEST(CommandLine, Forms) {
  using C = CCommandLineInfo;
  // The error flag separates a request for help from a mistake: both give Usage, but only the
  // mistake carries a message. The two print-to spellings take their operands in opposite order,
  // so "/pt a.gif Laser" and "--print-to out.pdf a.gif" both yield the file a.gif. lang stands
  // last with a default so that rows without --lang can omit it and still expect an empty string.
  const struct {
    QStringList args;
    C::ShellCommand command;
    QString file, printer;
    QStringList open;
    bool error;
    QString lang = {};
  } cases[] = {
      {{}, C::FileNothing, {}, {}, {}, false},
      {{"a.gif", "b.gif"}, C::FileNothing, {}, {}, {}, false},  // bare names stay unopened
      {{"/p", "a.gif"}, C::FilePrint, "a.gif", {}, {}, false},
      {{"--print", "a.gif"}, C::FilePrint, "a.gif", {}, {}, false},
      {{"/pt", "a.gif", "Laser"}, C::FilePrintTo, "a.gif", "Laser", {}, false},
      {{"--print-to", "out.pdf", "a.gif"}, C::FilePrintTo, "a.gif", "out.pdf", {}, false},
      {{"--open", "a.gif", "-b.bmp"}, C::FileOpen, {}, {}, {"a.gif", "-b.bmp"}, false},
      {{"--open"}, C::FileOpen, {}, {}, {}, false},
      {{"/p"}, C::Usage, {}, {}, {}, true},
      {{"/pt", "a.gif"}, C::Usage, {}, {}, {}, true},
      {{"--print-to", "out.pdf"}, C::Usage, {}, {}, {}, true},
      {{"--frobnicate"}, C::Usage, {}, {}, {}, true},
      {{"--help"}, C::Usage, {}, {}, {}, false},
      {{"--dev-dialog", "palette", "a.gif"}, C::FileNothing, {}, {}, {}, false},
      {{"--max-pages", "0", "--print", "a.gif"}, C::Usage, {}, {}, {}, true},
      {{"--max-pages", "x"}, C::Usage, {}, {}, {}, true},
      {{"--max-pages"}, C::Usage, {}, {}, {}, true},
      {{"--lang", "en", "--open", "a.gif"}, C::FileOpen, {}, {}, {"a.gif"}, false, "en"},
      {{"--lang", "zh"}, C::FileNothing, {}, {}, {}, false, "zh"},
      {{"--lang", "fr"}, C::Usage, {}, {}, {}, true},
      {{"--lang"}, C::Usage, {}, {}, {}, true},
  };
  for (const auto& c : cases) {
    const C got = ParseCommandLine(c.args);
    // The trace names the row in any failure below, since the expectations themselves show only
    // the differing values.
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(got.m_nShellCommand, c.command);
    EXPECT_EQ(got.m_strFileName, c.file);
    EXPECT_EQ(got.m_strPrinterName, c.printer);
    EXPECT_EQ(got.m_openFiles, c.open);
    // Only the presence of a message is compared, so its wording can change without touching the
    // table.
    EXPECT_EQ(!got.m_strError.isEmpty(), c.error);
    EXPECT_EQ(got.m_strLanguage, c.lang);
  }
}

// A status of -1 means there was no normal exit; otherwise it is the program's own exit code.
struct Result {
  int status;
  QString err;
};

// Runs the program to its end, blocking for up to a minute. Settings are looked up under
// configDir, so a run neither depends on nor changes those of the user running the tests.
Result RunProgram(const QStringList& args, const QString& configDir) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // printing must not need a display
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(TORVANE_PROGRAM_PATH), args);
  if (!p.waitForFinished(60000)) return {-1, QStringLiteral("timed out")};
  // exitCode() means something only after a normal exit. Mapping a crash to -1 keeps it from
  // passing for one of the failure codes 1 or 2.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(CommandLine, PrintToPdfEndToEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString sample = QStringLiteral(TORVANE_TEST_DATA_DIR "/sample.gif");
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  const Result r = RunProgram({QStringLiteral("--print-to"), pdf, sample}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  // The skip comes after the exit status check, so printing is still tested without pdftotext. It
  // ends the test, though, so the second spelling below is then not run.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext (poppler-utils) not installed";
  QProcess text;
  // The "-" makes pdftotext write to standard output instead of to a file.
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* want : {"sample.gif", "frame1", "frame2", "frame3"})
    EXPECT_TRUE(out.contains(QLatin1String(want))) << want << " in " << out.toStdString();

  // The Windows spelling, printer last.
  const QString pdf2 = dir.filePath(QStringLiteral("sheet2.PDF"));
  // The upper-case extension also checks that a name ending in .PDF is taken as an output file,
  // not as a printer.
  EXPECT_EQ(RunProgram({QStringLiteral("/pt"), sample, pdf2}, dir.path()).status, 0);
  EXPECT_TRUE(QFileInfo::exists(pdf2));
}

TEST(CommandLine, MaxPagesIsTakenWherever) {
  EXPECT_EQ(ParseCommandLine({"--max-pages", "7", "--print", "a.gif"}).m_nMaxPages, 7);
  const CCommandLineInfo after = ParseCommandLine({"--print", "a.gif", "--max-pages", "9"});
  EXPECT_EQ(after.m_nMaxPages, 9);
  EXPECT_EQ(after.m_strFileName, QStringLiteral("a.gif"));
  // 0 stands for "not given". It cannot be confused with a value from the user, because
  // "--max-pages 0" is refused.
  EXPECT_EQ(ParseCommandLine({"--print", "a.gif"}).m_nMaxPages, 0);
}

TEST(CommandLine, APrintPastThePageLimitIsRefusedAndAPdfIsReplacedOnlyWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // 35 bytes: one 1 x 1 frame on a 65535 x 65535 screen, 5785 pages of contact sheet.
  const QString huge = dir.filePath(QStringLiteral("huge.gif"));
  {
    testsupport::ByteBuilder b;
    // The screen size in the header is independent of the frame size, which is how so small a file
    // asks for so many pages. The three lines write 13, 6 and 16 bytes, 35 in all.
    b.str("GIF89a").u16(65535).u16(65535).u8(0x80).u8(0).u8(0);
    b.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255);
    b.str(",").u16(0).u16(0).u16(1).u16(1).u8(0).u8(2).u8(2).u8(0x44).u8(1).u8(0).str(";");
    ASSERT_TRUE(testsupport::WriteFileBytes(huge.toStdString(), b.take()));
  }
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  // Recognisable old content: if it is still there after a refusal, the target was not truncated
  // before the page count was checked.
  const testsupport::Bytes old{'o', 'l', 'd'};
  ASSERT_TRUE(testsupport::WriteFileBytes(pdf.toStdString(), old));

  Result r = RunProgram({QStringLiteral("--print-to"), pdf, huge}, dir.path());
  EXPECT_EQ(r.status, 1);
  // The message has to give both the size of the job and the limit in force when --max-pages is
  // absent.
  EXPECT_TRUE(r.err.contains(QLatin1String("5785")) && r.err.contains(QLatin1String("500")))
      << r.err.toStdString();
  EXPECT_EQ(testsupport::ReadFileBytes(pdf.toStdString()), old);
  // 5784 is one less than the 5785 pages needed, which tests the boundary itself.
  r = RunProgram({QStringLiteral("--max-pages"), QStringLiteral("5784"),
                  QStringLiteral("--print-to"), pdf, huge},
                 dir.path());
  EXPECT_EQ(r.status, 1) << "one page past a raised limit is still past it";
  EXPECT_EQ(testsupport::ReadFileBytes(pdf.toStdString()), old);

  // A job within the limit replaces the old file by the complete PDF, and leaves nothing
  // else in the folder.
  const QString sample = QStringLiteral(TORVANE_TEST_DATA_DIR "/sample.gif");
  r = RunProgram({QStringLiteral("--max-pages"), QStringLiteral("1"), QStringLiteral("--print-to"),
                  pdf, sample},
                 dir.path());
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  const testsupport::Bytes written = testsupport::ReadFileBytes(pdf.toStdString());
  const std::string text(written.begin(), written.end());
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test.
  EXPECT_EQ(text.rfind("%PDF", 0), 0u);
  // The end marker must lie in the last 16 bytes, which a truncated PDF would not satisfy. The
  // size check keeps the unsigned subtraction from wrapping on a shorter file.
  EXPECT_NE(text.find("%%EOF", text.size() > 16 ? text.size() - 16 : 0), std::string::npos);
  // The folder is also the configuration folder of the runs, but QDir::Files leaves subfolders
  // out. The list comes sorted by name, so it can be compared as a whole.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("huge.gif"), QStringLiteral("sheet.pdf")}));
}

TEST(CommandLine, PrintFailuresExitNonZeroWithAMessage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString sample = QStringLiteral(TORVANE_TEST_DATA_DIR "/sample.gif");
  // Status 1 is a job that was understood but failed, 2 a command line that lacks an operand. The
  // message is a fragment looked for in standard error.
  const struct {
    QStringList args;
    int status;
    const char* message;
  } cases[] = {
      {{"--print-to", "no such printer 15", sample}, 1, "no printer named"},
      {{"--print-to", dir.filePath("out.pdf"), dir.filePath("missing.gif")}, 1, "cannot read"},
      {{"/p", dir.filePath("missing.gif")}, 1, "cannot read"},
      {{"--print-to", dir.filePath("no/such/folder/out.pdf"), sample}, 1, "failed"},
      {{"--print-to", "out.pdf"}, 2, "needs"},
  };
  for (const auto& c : cases) {
    const Result r = RunProgram(c.args, dir.path());
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
  }
}

TEST(CommandLine, HelpAndVersionNeedNoDisplay) {
  // The xcb platform with no display to reach aborts as soon as a QApplication is made.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // Set outright, because an inherited value such as offscreen would let a QApplication start and
  // hide the failure this test is after.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  const struct {
    const char* flag;
    std::vector<const char*> says;
  } cases[] = {
      {"--help", {"--open FILE", "--print FILE", "--print-to PRINTER", "--version"}},
      {"-h", {"usage: ludra-torvane"}},
      {"--version", {"ludra-torvane (Ludra Torvane) 2", "GPL-3.0-or-later"}},
  };
  for (const auto& c : cases) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TORVANE_PROGRAM_PATH), {QString::fromLatin1(c.flag)});
    ASSERT_TRUE(p.waitForFinished(60000)) << c.flag;
    // An abort counts as a crash, for which the exit code below would tell nothing.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.flag;
    EXPECT_EQ(p.exitCode(), 0) << c.flag;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const char* want : c.says)
      EXPECT_TRUE(out.contains(QLatin1String(want))) << c.flag << ": " << out.toStdString();
  }
}

}  // namespace
