// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/help_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/framework/std_ids.h"
#include "platform/ui/strings.h"

namespace {

HtmlHelpHandler g_handler;

class CHelpWindow : public QDialog {
 public:
  CHelpWindow() : m_pBrowser(new QTextBrowser(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window must not keep the program alive after the main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(LoadStringText(AFX_IDS_APP_TITLE));
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBrowser);
    m_pBrowser->setOpenExternalLinks(false);
  }
  void Show(const QString& file, const QString& anchor) {
    QUrl url = QUrl::fromLocalFile(file);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    m_pBrowser->setSource(url);
    show();
    raise();
    activateWindow();
  }

 private:
  QTextBrowser* m_pBrowser;
};

QPointer<CHelpWindow> g_window;

}  // namespace

QString HelpAnchor(DWORD contextId) {
  return QStringLiteral("ctx-") + QString::number(contextId, 16).toUpper();
}

BOOL HtmlHelp(const QString& helpFile, UINT uCommand, DWORD dwData) {
  if (g_handler) return g_handler(helpFile, uCommand, dwData);
  const QFileInfo info(helpFile);
  if (!info.isFile() || !info.isReadable()) return FALSE;
  if (!g_window) g_window = new CHelpWindow;
  g_window->Show(helpFile, uCommand == HH_HELP_CONTEXT ? HelpAnchor(dwData) : QString());
  return TRUE;
}

void SetHtmlHelpHandler(HtmlHelpHandler handler) {
  g_handler = std::move(handler);
}
