/*
 * Encodes section, key and value as GB18030 and passes each call with the stored path to the
 * profile layer, keeping no file content between calls.
 */
#include "settings/cini_file.h"

#include "settings/private_profile.h"

namespace {
// The size of the buffer that a read hands to the profile layer.
constexpr qsizetype kReadBufferSize = 1024;
}  // namespace

bool CINIFile::WriteIniKey(const QString& strSection, const QString& strKey,
                           const QString& strValue, QString* error, WriteFailureKind* kind) const {
    // An empty strValue still counts as a value: the line becomes "key=" and the key stays.
    return profile::WritePrivateProfileString(
        profile::EncodeText(strSection), profile::EncodeText(strKey), profile::EncodeText(strValue),
        m_INIFileName, error, kind);
}

QString CINIFile::GetIniKey(const QString& strSection, const QString& strKey) const {
    const QByteArray value = profile::GetPrivateProfileString(profile::EncodeText(strSection),
                                                              profile::EncodeText(strKey), "",
                                                              kReadBufferSize, m_INIFileName);
    // A value stored in quotes as " a " comes back as "a ": the leading space is trimmed, but the
    // NUL appended after the value shields the trailing one.
    return profile::IniBufferText(value);
}

bool CINIFile::DelIniKey(const QString& SectionName, const QString& KeyWord) const {
    return profile::WritePrivateProfileString(profile::EncodeText(SectionName),
                                              profile::EncodeText(KeyWord), std::nullopt,
                                              m_INIFileName);
}

bool CINIFile::DelIniSec(const QString& SectionName) const {
    // The absent key alone selects removal, from the section's header up to the next header; the
    // empty value is ignored.
    return profile::WritePrivateProfileString(profile::EncodeText(SectionName), std::nullopt,
                                              QByteArrayView(""), m_INIFileName);
}
