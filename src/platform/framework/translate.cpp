// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/framework/translate.h"

#include <atomic>

namespace {
// Keeps one process-wide translation hook, which SetTextTranslator swaps atomically and
// TranslateText consults on each call with a source.
std::atomic<PFNTRANSLATETEXT> g_translator{nullptr};
}

PFNTRANSLATETEXT SetTextTranslator(PFNTRANSLATETEXT translator) {
  return g_translator.exchange(translator);
}

std::string TranslateText(const char* context, const char* source) {
  if (!source) return std::string();
  // Loaded once, so the test and the call use the same pointer even if another thread swaps it
  // meanwhile.
  const PFNTRANSLATETEXT translator = g_translator.load();
  return translator ? translator(context, source) : std::string(source);
}
