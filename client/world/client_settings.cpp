// Reading tavrin.ini.
#include "client/world/client_settings.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include "common/fixed_text.h"
#include "common/program_folder.h"

// Holds the two addresses and fills them from the INI file. Until LoadClientSettings runs, the
// server address is the default and the web address is empty; each load overwrites both.
std::string ServerAddress = DefaultServerAddress;
std::string WebAddress;

namespace {

// A missing key gives an invalid QVariant, whose text is empty, so callers see missing and blank
// alike.
std::string ReadSetting(const QSettings& settings, const char* key) {
    const QVariant value = settings.value(QStringLiteral("SETTINGS/") + QLatin1String(key));
    // The INI reader splits a value at its commas; the setting is the whole line.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString();
    return TrimBlanks(text.toLatin1().toStdString());
}

}  // namespace

std::filesystem::path ClientSettingsPath() {
    return PathInProgramFolder("tavrin.ini");
}

void LoadClientSettings(const std::filesystem::path& path) {
    const QSettings settings(QString::fromStdString(path.string()), QSettings::IniFormat);
    ServerAddress = ReadSetting(settings, "ServerAddress");
    // ReadSetting has already trimmed the value, so one of blanks alone also falls back to the
    // default.
    if (ServerAddress.empty()) {
        ServerAddress = DefaultServerAddress;
    }
    WebAddress = ReadSetting(settings, "WebAddress");
}
