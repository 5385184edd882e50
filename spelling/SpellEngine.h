#pragma once

#include "spelling/Dictionaries.h"

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

struct Hunhandle;

namespace lrvzq {

// The spelling engine with one loaded dictionary. Words pass to Hunspell in the dictionary's own
// encoding (SET of the .aff: ISO8859-1, UTF-8, ...) and suggestions come back from it.
class SpellEngine
{
public:
    SpellEngine();
    ~SpellEngine();
    SpellEngine(const SpellEngine &) = delete;
    SpellEngine &operator=(const SpellEngine &) = delete;

    // Unloads what is loaded and loads dict; false with a reason when it cannot be loaded (the
    // engine is then empty).
    [[nodiscard]] bool load(const dicInfo &dict, QString *error = nullptr);
    void unload();
    bool isLoaded() const { return m_hunspell != nullptr; }
    const dicInfo &dictionary() const { return m_dict; }
    // The id of the loaded dictionary; empty when none is loaded.
    QString loadedId() const { return isLoaded() ? m_dict.id() : QString(); }
    int languageId() const { return m_dict.languageId; }
    // The Qt name of the dictionary's encoding ("ISO-8859-1", "UTF-8").
    QString encoding() const { return m_encodingName; }

    // A word that cannot be written in the dictionary's encoding is not in it.
    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word) const;

    // Hunspell's name of an encoding as Qt knows it ("ISO8859-15" -> "ISO-8859-15").
    static QString qtEncodingName(const QString &hunspellName);
    // The encoding named by the SET line of .aff bytes (ISO8859-1 when there is none).
    static QString affEncoding(const QByteArray &aff);

private:
    [[nodiscard]] bool loadFiles(const QString &aff, const QString &dic, QString *error);
    [[nodiscard]] bool loadBytes(const QByteArray &aff, const QByteArray &dic, QString *error);
    bool encode(const QString &word, std::string *out) const;

    struct HandleDeleter
    {
        void operator()(Hunhandle *handle) const;
    };
    std::unique_ptr<Hunhandle, HandleDeleter> m_hunspell;
    dicInfo m_dict;
    QString m_encodingName;
    mutable QStringEncoder m_encoder;
    mutable QStringDecoder m_decoder;
};

} // namespace lrvzq
