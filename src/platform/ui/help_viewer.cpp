// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/help_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/framework/std_ids.h"
#include "platform/ui/strings.h"

namespace {

HtmlHelpHandler g_handler;
HelpPageFinder g_pageFinder;

class CHelpWindow : public QDialog {
 public:
  explicit CHelpWindow(QWidget* pOwner) : QDialog(pOwner), m_pBrowser(new QTextBrowser(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window must not keep the program alive after the main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(LoadStringText(AFX_IDS_APP_TITLE));
    // Within the screen even at a large scale, so the title bar and the borders can be reached.
    QSize size(560, 480);
    if (const QScreen* shown = pOwner ? pOwner->screen() : QGuiApplication::primaryScreen())
      size = size.boundedTo(shown->availableGeometry().size() - QSize(0, 40));
    resize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBrowser);
    m_pBrowser->setOpenExternalLinks(false);
  }
  void Show(const QString& file, const QString& anchor) {
    QUrl url = QUrl::fromLocalFile(file);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    m_pBrowser->setSource(url);
    m_file = file;
    show();
    raise();
    activateWindow();
  }

 protected:
  // The reader stays on the topic they were reading, now in the new language.
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::LanguageChange) {
      setWindowTitle(LoadStringText(AFX_IDS_APP_TITLE));
      const QString page = g_pageFinder && !m_file.isEmpty() ? g_pageFinder(m_file) : QString();
      if (!page.isEmpty() && page != m_file && QFileInfo(page).isReadable()) {
        QUrl url = QUrl::fromLocalFile(page);
        url.setFragment(m_pBrowser->source().fragment());
        m_pBrowser->setSource(url);
        m_file = page;
      }
    }
    QDialog::changeEvent(event);
  }

 private:
  QTextBrowser* m_pBrowser;
  QString m_file;
};

QPointer<CHelpWindow> g_window;
// Help asked for inside a modal dialog: the dialog's own help window, above it and usable while
// the dialog blocks every other window. It goes with the dialog.
QPointer<CHelpWindow> g_modalWindow;
QPointer<CHelpWindow> g_lastWindow;

}  // namespace

QString HelpAnchor(DWORD contextId) {
  // For example, 0x2001F gives "ctx-2001F"; only the digits are upper-cased.
  return QStringLiteral("ctx-") + QString::number(contextId, 16).toUpper();
}

BOOL HtmlHelp(const QString& helpFile, UINT uCommand, DWORD dwData) {
  if (g_handler) return g_handler(helpFile, uCommand, dwData);
  const QFileInfo info(helpFile);
  if (!info.isFile() || !info.isReadable()) return FALSE;
  QWidget* modal = QApplication::activeModalWidget();
  QPointer<CHelpWindow>& window = modal ? g_modalWindow : g_window;
  if (window && window->parentWidget() != modal) window->close();  // left from another dialog
  if (!window) {
    window = new CHelpWindow(modal);
    // The dialog's help is about the dialog: it closes with it.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      QObject::connect(dialog, &QDialog::finished, window, &QWidget::close);
  }
  window->Show(helpFile, uCommand == HH_HELP_CONTEXT ? HelpAnchor(dwData) : QString());
  g_lastWindow = window;
  return TRUE;
}

QWidget* GetHelpWindow() {
  return g_lastWindow;
}

void SetHtmlHelpHandler(HtmlHelpHandler handler) {
  g_handler = std::move(handler);
}

void SetHelpPageFinder(HelpPageFinder finder) {
  g_pageFinder = std::move(finder);
}
