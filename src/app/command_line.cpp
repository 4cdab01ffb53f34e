// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/gif_viewer_app.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/translations.h"
#include "platform/ui/view_wnd.h"
#include "res/string_ids.h"
#include "res/version.h"

namespace {

// Reads the program's arguments and carries out a print job given on them. AnswerInfoRequest and
// IsPrintCommand scan the raw argv and so can run before any Qt application object exists.
// ParseCommandLine turns the argument list into one CCommandLineInfo, which PrintFromCommandLine
// takes to choose a printer, open the file and print its view. Errors of the print job go to
// standard error, while help and version text go to standard output.
void Complain(const QString& text) {
  std::fprintf(stderr, "ludra-torvane: %s\n", text.toLocal8Bit().constData());
}

// Nobody answers questions while printing from a script: deep images are reduced for the
// print (the file itself is never written), everything else gets the cautious answer.
class CPrintUiServices : public CConsoleUiServices {
 public:
  // Installs itself for as long as it lives and puts the previous services back at the end. Such
  // objects must therefore end in the reverse order of their making, and a copy would restore a
  // second time.
  CPrintUiServices() : m_previous(SetUiServices(this)) {}
  ~CPrintUiServices() override { SetUiServices(m_previous); }
  CPrintUiServices(const CPrintUiServices&) = delete;
  CPrintUiServices& operator=(const CPrintUiServices&) = delete;
  int MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) override {
    if (nIDPrompt == IDS_ASK_REDUCE_COLORS) return IDYES;
    return CConsoleUiServices::MessageBox(text, nType, nIDPrompt);
  }

 private:
  CUiServices* m_previous;
};

bool IsPdfName(const QString& name) {
  // Case is ignored, so OUT.PDF also means a file to write.
  return name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// The printer the command names, or null with the reason on standard error.
std::unique_ptr<QPrinter> ChoosePrinter(const CCommandLineInfo& cmd) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (cmd.m_nShellCommand == CCommandLineInfo::FilePrint) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without this check the job would go on with an empty printer name.
    if (info.isNull()) {
      Complain(QStringLiteral("there is no default printer"));
      return nullptr;
    }
    printer->setPrinterName(info.printerName());
  } else if (IsPdfName(cmd.m_strPrinterName)) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(cmd.m_strPrinterName);
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(cmd.m_strPrinterName);
    if (info.isNull()) {
      Complain(QStringLiteral("no printer named '%1'").arg(cmd.m_strPrinterName));
      return nullptr;
    }
    printer->setPrinterName(info.printerName());
  }
  return printer;
}

}  // namespace

QString CommandLineUsage() {
  return QStringLiteral(
      "usage: ludra-torvane [--lang zh|en] [--open FILE...]\n"
      "       ludra-torvane [--max-pages N] --print FILE | /p FILE\n"
      "       ludra-torvane [--max-pages N] --print-to PRINTER|OUT.pdf FILE | /pt FILE "
      "PRINTER|OUT.pdf\n"
      "       ludra-torvane --help | -h | --version\n"
      "The editor for animated GIF images. Without options it starts with no document open.\n"
      "\n"
      "  --open FILE...          open every FILE (GIF or BMP) in its own window; every\n"
      "                          argument after it is a file\n"
      "  --lang zh|en            the interface language of this run: Chinese or English\n"
      "                          (the choice in the menu is kept for later runs)\n"
      "  --print FILE, /p FILE   print FILE on the default printer and exit\n"
      "  --print-to PRINTER FILE, /pt FILE PRINTER\n"
      "                          print FILE on PRINTER and exit; a PRINTER ending in .pdf is\n"
      "                          a PDF file written instead (no display needed)\n"
      "  --max-pages N           print jobs of more pages are asked about or refused\n"
      "                          (default 500)\n"
      "  -h, --help              show this help and exit\n"
      "      --version           show the version and licence and exit\n"
      "Qt's own options are taken too (-platform NAME, -display DISPLAY, -style STYLE).\n"
      "Exit status: 0 done, 1 printing failed, 2 a usage error. man ludra-torvane has more.\n");
}

int AnswerInfoRequest(int argc, char** argv) {
  // Starts at 1 to pass over the program name. The first matching flag wins: "--lang en --version
  // --help" prints the version only.
  for (int i = 1; i < argc; ++i) {
    // After --open every argument is a file; --dev-dialog reads the rest itself.
    if (!std::strcmp(argv[i], "--open") || !std::strcmp(argv[i], "--dev-dialog")) break;
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(CommandLineUsage().toLocal8Bit().constData(), stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("ludra-torvane (Ludra Torvane) %s\n%s", ProgramVersion(), kLicenceNotice);
      return 0;
    }
  }
  return -1;
}

bool IsPrintCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    for (const char* flag : {"/p", "/pt", "--print", "--print-to"})
      if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

// Walks the arguments from left to right and returns at the first error with the Usage command and
// a message. Flags add to one result, so "--max-pages 20 --print a.gif" keeps both the limit and
// the file; when a flag is repeated, the later value replaces the earlier one.
CCommandLineInfo ParseCommandLine(const QStringList& args) {
  CCommandLineInfo cmd;
  auto need = [&](int i, int count, const QString& flag) {
    // True when count more arguments follow position i. For "/pt a.gif", i is 0, count is 2 and
    // the size is 2, so 0 + 2 < 2 fails and the message says that two names are needed.
    if (i + count < args.size()) return true;
    cmd.m_nShellCommand = CCommandLineInfo::Usage;
    cmd.m_strError = QStringLiteral("%1 needs %2")
                         .arg(flag, flag == QStringLiteral("--max-pages") ? "a number"
                                    : count == 1                          ? "a file"
                                                                          : "two names");
    return false;
  };
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QStringLiteral("/p") || a == QStringLiteral("--print")) {
      if (!need(i, 1, a)) return cmd;
      cmd.m_nShellCommand = CCommandLineInfo::FilePrint;
      // Stepping i here uses up the value, so the loop does not read the file name as a flag.
      cmd.m_strFileName = args[++i];
    } else if (a == QStringLiteral("/pt")) {
      if (!need(i, 2, a)) return cmd;
      cmd.m_nShellCommand = CCommandLineInfo::FilePrintTo;
      // The two spellings differ in order: /pt takes the file and then the printer, --print-to the
      // printer and then the file. Swapping these lines would print to a printer named after the
      // file.
      cmd.m_strFileName = args[++i];
      cmd.m_strPrinterName = args[++i];
    } else if (a == QStringLiteral("--print-to")) {
      if (!need(i, 2, a)) return cmd;
      cmd.m_nShellCommand = CCommandLineInfo::FilePrintTo;
      cmd.m_strPrinterName = args[++i];
      cmd.m_strFileName = args[++i];
    } else if (a == QStringLiteral("--max-pages")) {
      if (!need(i, 1, a)) return cmd;
      bool ok = false;
      const int n = args[++i].toInt(&ok);
      // Text and numbers too large for an int leave ok false. Zero is refused as well, since 0 in
      // m_nMaxPages means that no limit was given.
      if (!ok || n < 1) {
        cmd.m_nShellCommand = CCommandLineInfo::Usage;
        cmd.m_strError =
            QStringLiteral("--max-pages needs a whole number of at least 1, not '%1'").arg(args[i]);
        return cmd;
      }
      cmd.m_nMaxPages = n;
    } else if (a == QStringLiteral("--lang")) {
      // The bounds test comes first so that args[i + 1] is not read past the end. A missing code
      // and an unknown one share the same message.
      if (i + 1 >= args.size() || !IsInterfaceLanguage(args[i + 1])) {
        cmd.m_nShellCommand = CCommandLineInfo::Usage;
        cmd.m_strError = QStringLiteral("--lang needs zh or en");
        return cmd;
      }
      cmd.m_strLanguage = args[++i];
    } else if (a == QStringLiteral("--open")) {
      cmd.m_nShellCommand = CCommandLineInfo::FileOpen;
      // Everything after --open is a file, so names that start with a dash still open.
      cmd.m_openFiles = args.mid(i + 1);
      return cmd;
    } else if (a == QStringLiteral("--dev-dialog")) {
      return cmd;  // the developer entry reads the rest itself (dialog_test_entry.h)
    } else if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
      // m_strError stays empty here, which tells a request for help from a line that cannot be
      // used.
      cmd.m_nShellCommand = CCommandLineInfo::Usage;
      return cmd;
    } else if (a.startsWith(QStringLiteral("--"))) {
      // Only a double dash makes a word an unknown option; others, such as "-x" or "a.gif", pass
      // without effect.
      cmd.m_nShellCommand = CCommandLineInfo::Usage;
      cmd.m_strError = QStringLiteral("unknown option '%1'").arg(a);
      return cmd;
    }
    // A bare file name is not opened.
  }
  return cmd;
}

int PrintFromCommandLine(CGifViewerApp& app, const CCommandLineInfo& cmd) {
  // Made before the document is opened, so that questions raised while loading are answered here
  // as well as those raised while printing. It must stay alive until the function returns.
  CPrintUiServices services;
  const QFileInfo file(cmd.m_strFileName);
  if (!file.isFile() || !file.isReadable()) {
    Complain(QStringLiteral("cannot read '%1'").arg(cmd.m_strFileName));
    return 1;
  }
  // Chosen before the file is opened, so a wrong printer name ends the job without loading the
  // animation.
  std::unique_ptr<QPrinter> printer = ChoosePrinter(cmd);
  if (!printer) return 1;
  CDocument* doc = app.OpenDocumentFile(file.absoluteFilePath());
  if (!doc) {
    Complain(QStringLiteral("cannot open '%1' as an animation").arg(cmd.m_strFileName));
    return 1;
  }
  // The document's first view does the printing. A document with a view of another class counts as
  // a failed job.
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = dynamic_cast<CViewWnd*>(doc->GetNextView(pos));
  if (!view || !view->PrintTo(printer.get())) {
    Complain(QStringLiteral("printing '%1' failed").arg(cmd.m_strFileName));
    return 1;
  }
  return 0;
}
