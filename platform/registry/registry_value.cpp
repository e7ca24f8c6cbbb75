/*
 * Builds registry values as a type tag with raw bytes: numbers little-endian on any host, text as
 * UTF-8 with a closing zero byte, binary unchanged.
 */
#include "platform/registry/registry.h"

#include <QtEndian>

RegistryValue RegistryValue::FromDword(DWORD value)
{
    QByteArray data(sizeof value, Qt::Uninitialized);
    qToLittleEndian(value, data.data());
    return { REG_DWORD, data };
}

RegistryValue RegistryValue::FromString(const QString& text)
{
    QByteArray data = text.toUtf8();
    data.append('\0');
    return { REG_SZ, data };
}

RegistryValue RegistryValue::FromBinary(const QByteArray& bytes)
{
    return { REG_BINARY, bytes };
}
