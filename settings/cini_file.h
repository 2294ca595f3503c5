#pragma once

#include <QString>

#include "platform/files/file_write.h"

// Reads, writes and deletes entries of one INI file. An instance holds the file's path and
// nothing else: every call goes straight to the file, so a value written through one instance
// is read at once through any other.
class CINIFile {
  public:
    // Writes strValue as strKey of strSection; file, section and key are created when missing.
    // Returns whether the value reached the disk; on failure *error (when given) receives a
    // short Chinese description for the user, and *kind (when given) how far the write got.
    bool WriteIniKey(const QString& strSection, const QString& strKey, const QString& strValue,
                     QString* error = nullptr, WriteFailureKind* kind = nullptr) const;
    // The stored value with leading spaces removed and at most 1023 bytes of it; empty when the
    // file, the section or the key is missing.
    QString GetIniKey(const QString& strSection, const QString& strKey) const;

    void setINIFileName(const QString& New_IniPath) { m_INIFileName = New_IniPath; }
    QString INIFileName() const { return m_INIFileName; }

    // Removes one key, or a whole section with its keys. Missing ones change nothing.
    bool DelIniKey(const QString& SectionName, const QString& KeyWord) const;
    bool DelIniSec(const QString& SectionName) const;

  private:
    QString m_INIFileName;
};
