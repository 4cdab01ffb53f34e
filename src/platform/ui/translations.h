// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (standard buttons, file and colour dialogs) in Simplified Chinese.

class QCoreApplication;

// Installs Qt's zh_CN translations from Qt's translations folder; false when none was found.
bool InstallQtTranslations(QCoreApplication* app);
