// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ui_texts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

// Pairs each text's source with a function that applies it: Add translates and applies at once,
// then stores the pair for Retranslate to run again.
QString CUiTexts::Tr(const char* source) const {
  return QCoreApplication::translate(m_pOwner->metaObject()->className(), source);
}

void CUiTexts::SetText(QLabel* label, const QString& text) {
  label->setText(text);
}

void CUiTexts::SetText(QAbstractButton* button, const QString& text) {
  button->setText(text);
}

void CUiTexts::SetText(QGroupBox* box, const QString& text) {
  box->setTitle(text);
}

void CUiTexts::Title(QWidget* window, const char* source) {
  Add(window, source, [window](const QString& text) { window->setWindowTitle(text); });
}

void CUiTexts::ToolTip(QWidget* widget, const char* source) {
  Add(widget, source, [widget](const QString& text) { widget->setToolTip(text); });
}

void CUiTexts::Custom(QObject* guard, const char* source, std::function<void(const QString&)> set) {
  Add(guard, source, std::move(set));
}

void CUiTexts::Add(QObject* guard, const char* source, std::function<void(const QString&)> set) {
  set(Tr(source));
  // Only the source pointer is kept, so it must stay valid as long as this object, as a string
  // literal does.
  m_entries.push_back({guard, source, std::move(set)});
}

void CUiTexts::Retranslate() {
  // The setters hold plain widget pointers; the guard turns null when its object is destroyed, and
  // that entry is skipped.
  for (const Entry& e : m_entries)
    if (e.guard) e.set(Tr(e.source));
}
