// Helper of the registry tests: sets <count> values named <prefix><n> in the key
// Software\Harlo Quendel GmbH\Brantlow\Files of the user's hive, one change at a time.
// Exits with 0 when every change succeeded.

#include "platform/registry/registry.h"

#include <QString>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return EXIT_FAILURE;
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);

    SelectUserHive(QStringLiteral("Harlo Quendel GmbH"), QStringLiteral("Brantlow"));
    RegistryKey key = RegistryKey::CurrentUser();
    for (const char* name : { "Software", "Harlo Quendel GmbH", "Brantlow", "Files" }) {
        if (key.Create(key, name, KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
            return EXIT_FAILURE;
    }
    for (int n = 0; n < count; ++n) {
        if (key.SetValue(prefix + QString::number(n), RegistryValue::FromDword(DWORD(n))) != ERROR_SUCCESS)
            return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
