// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/profile.h"

#include <QSettings>

namespace {

// Keeps per-user values in QSettings under "section/entry" keys. Each call opens its own
// short-lived store, so no settings object is shared between the functions, and readers and
// writers meet only through the same key.
QString Key(const QString& section, const QString& entry) {
  return section + '/' + entry;
}

QSettings Store() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                   QString::fromLatin1(kProfileOrganization),
                   QString::fromLatin1(kProfileApplication));
}

}  // namespace

int GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
  bool ok = false;
  // A missing entry or one that is not a number leaves ok false and yields the default, whereas a
  // stored 0 is returned as 0.
  const int value = Store().value(Key(section, entry)).toInt(&ok);
  return ok ? value : defaultValue;
}

void WriteProfileInt(const QString& section, const QString& entry, int value) {
  Store().setValue(Key(section, entry), value);
}

QByteArray GetProfileBinary(const QString& section, const QString& entry) {
  // A missing entry gives an empty array, the same result as a stored empty one.
  return Store().value(Key(section, entry)).toByteArray();
}

void WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value) {
  Store().setValue(Key(section, entry), value);
}

QString GetProfileString(const QString& section, const QString& entry) {
  return Store().value(Key(section, entry)).toString();
}

void WriteProfileString(const QString& section, const QString& entry, const QString& value) {
  Store().setValue(Key(section, entry), value);
}

void RemoveProfileEntry(const QString& section, const QString& entry) {
  Store().remove(Key(section, entry));
}
