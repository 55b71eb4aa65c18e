#pragma once
// A QString as UTF-8 in a std::string, made in one step: QString::toStdString() goes through a
// QByteArray and copies it, which for a text of 100 MB holds 100 MB more at its peak.

#include <QStringView>
#include <string>

// The same bytes as QString::toUtf8() (an unpaired surrogate becomes "?"). Safe on any thread.
[[nodiscard]] std::string utf8Of(QStringView text);
