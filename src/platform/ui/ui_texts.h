// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts a window sets on its controls, kept with their sources so that the window can set
// them again when the interface language changes. Sources are marked in the window's own
// member functions with QT_TR_NOOP, which files them under the window's class; the owner must
// carry Q_OBJECT so that its class name is that context.

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QObject;
class QWidget;

class CUiTexts {
 public:
  explicit CUiTexts(const QObject* owner) : m_pOwner(owner) {}

  // The translation of source in the owner's context.
  QString Tr(const char* source) const;

  // Each sets the text now and after every Retranslate.
  template <class W>
  W* Text(W* widget, const char* source) {
    Add(widget, source, [widget](const QString& text) { SetText(widget, text); });
    return widget;
  }
  void Title(QWidget* window, const char* source);
  void ToolTip(QWidget* widget, const char* source);
  // For anything else a text goes to.
  void Custom(QObject* guard, const char* source, std::function<void(const QString&)> set);

  void Retranslate();

 private:
  struct Entry {
    QPointer<QObject> guard;
    const char* source;
    std::function<void(const QString&)> set;
  };
  static void SetText(QLabel* label, const QString& text);
  static void SetText(QAbstractButton* button, const QString& text);
  static void SetText(QGroupBox* box, const QString& text);
  void Add(QObject* guard, const char* source, std::function<void(const QString&)> set);

  const QObject* m_pOwner;
  std::vector<Entry> m_entries;
};
