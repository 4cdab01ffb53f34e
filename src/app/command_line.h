// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line. Bare file names are not opened (the program starts empty); the
// flag forms print a file and exit, or open files into document windows at start:
//   /p FILE, --print FILE                  print FILE on the default printer
//   /pt FILE PRINTER, --print-to PRINTER FILE
//                                          print FILE on PRINTER; a PRINTER ending in ".pdf"
//                                          is a PDF file written instead
//   --open FILE...                         open every FILE (what a desktop's "open with" runs)
//   --max-pages N                          a print job of more pages is asked about (in the
//                                          window) or refused (printing from the line)
//   --lang zh|en                           the interface language of this run (before --open)
//   --help, -h / --version                 print the usage / the version and licence

#include <QString>
#include <QStringList>

class CGifViewerApp;

struct CCommandLineInfo {
  enum ShellCommand { FileNothing, FilePrint, FilePrintTo, FileOpen, Usage };
  ShellCommand m_nShellCommand = FileNothing;
  QString m_strFileName;     // the file to print
  QString m_strPrinterName;  // FilePrintTo's printer or PDF file
  QStringList m_openFiles;   // FileOpen's files in order
  QString m_strLanguage;     // --lang's code, empty when not given
  QString m_strError;        // set when the line cannot be used; the program exits with 2
  int m_nMaxPages = 0;       // --max-pages, 0 when not given
};

// Arguments without the program name, after Qt took its own.
CCommandLineInfo ParseCommandLine(const QStringList& args);
// The usage text for standard error.
QString CommandLineUsage();
// Answers --help, -h and --version (before any --open) on standard output and returns 0; -1 when
// the line asks for neither. Needs no QApplication and no display.
int AnswerInfoRequest(int argc, char** argv);
// Whether the line asks for printing, which needs no display.
bool IsPrintCommand(int argc, char** argv);

// Prints the command's file and returns the exit status: 0 printed, 1 the file, the printer or
// the job failed (with a line on standard error). The application must have started.
int PrintFromCommandLine(CGifViewerApp& app, const CCommandLineInfo& cmd);
