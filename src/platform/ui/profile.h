// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Profile values of the current user: QSettings under organisation "Ludra", application
// "Ludra Torvane 2", one group per section.

#include <QByteArray>
#include <QString>

constexpr const char* kProfileOrganization = "Ludra";
constexpr const char* kProfileApplication = "Ludra Torvane 2";

int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
void WriteProfileInt(const QString& section, const QString& entry, int value);
QByteArray GetProfileBinary(const QString& section, const QString& entry);
void WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value);
QString GetProfileString(const QString& section, const QString& entry);
void WriteProfileString(const QString& section, const QString& entry, const QString& value);
void RemoveProfileEntry(const QString& section, const QString& entry);
