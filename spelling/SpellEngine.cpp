/*
 * Checks words and finds suggestions with Hunspell, for one loaded dictionary at a time. load()
 * brings both kinds of dictionary to loadFiles(): system ones directly, packages by way of
 * loadBytes() and temporary files. loadFiles() also sets up converters for the encoding named in
 * the .aff file, and isCorrect() and suggestions() pass words through them. These const methods
 * change the shared converter state, so one engine must not be used from two threads at once.
 */
#include "spelling/SpellEngine.h"

#include "platform/SharedLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <hunspell/hunspell.h>

namespace lrvzq {

namespace {

// The Hunspell C functions the engine uses. The library is opened when the first dictionary is
// loaded, not at the diary's start.
struct HunspellFunctions
{
    // The types come from the Hunspell header, so the pointers keep its exact signatures though
    // the library is opened at run time. An empty error means they can be used.
    decltype(&::Hunspell_create) create = nullptr;
    decltype(&::Hunspell_destroy) destroy = nullptr;
    decltype(&::Hunspell_spell) spell = nullptr;
    decltype(&::Hunspell_suggest) suggest = nullptr;
    decltype(&::Hunspell_free_list) freeList = nullptr;
    QString error;
};

HunspellFunctions loadHunspell()
{
    HunspellFunctions f;
    SharedLibrary library("libhunspell-1.7.so.0"); // the package depends on libhunspell-1.7-0
    library.resolve(f.create, "Hunspell_create");
    library.resolve(f.destroy, "Hunspell_destroy");
    library.resolve(f.spell, "Hunspell_spell");
    library.resolve(f.suggest, "Hunspell_suggest");
    library.resolve(f.freeList, "Hunspell_free_list");
    if (!library.ok())
        f.error = QStringLiteral("hunspell cannot be loaded: %1").arg(library.error());
    return f;
}

// Thread-safe: a local static is initialised once.
const HunspellFunctions &hunspell()
{
    // A failed attempt is kept too: later calls get the same error, and the library is not tried
    // again until the program restarts.
    static const HunspellFunctions functions = loadHunspell();
    return functions;
}

// Hunspell reads a .dic whose first line is its word count; anything else is not a dictionary.
bool looksLikeDic(const QByteArray &dic)
{
    // A UTF-8 byte order mark may stand before the count. "75000" moves i by five and passes; a
    // first line starting with a letter leaves i at digitsFrom and fails.
    qsizetype i = dic.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype digitsFrom = i;
    while (i < dic.size() && i < 32 && dic.at(i) >= '0' && dic.at(i) <= '9')
        ++i;
    return i > digitsFrom;
}

QByteArray readBounded(const QString &path, qint64 max, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return {};
    }
    if (f.size() > max) {
        if (error)
            *error = QStringLiteral("%1: too large").arg(path);
        return {};
    }
    // An empty result can mean an empty file as well as a failure to open; error is not filled for
    // an empty file.
    return f.read(max);
}

} // namespace

SpellEngine::SpellEngine() = default;
SpellEngine::~SpellEngine() = default;

QString SpellEngine::qtEncodingName(const QString &hunspellName)
{
    QString name = hunspellName.trimmed();
    // Hunspell and Qt write some encodings differently: "ISO8859-1" becomes "ISO-8859-1", and
    // "microsoft-cp1251", cut after 12 characters, becomes "windows-1251". Names not handled here,
    // such as UTF-8, pass unchanged.
    if (name.startsWith(QLatin1String("ISO8859"), Qt::CaseInsensitive))
        name.insert(3, QLatin1Char('-'));
    else if (name.startsWith(QLatin1String("microsoft-cp"), Qt::CaseInsensitive))
        name = QStringLiteral("windows-") + name.mid(12);
    else if (name.compare(QLatin1String("TIS620-2533"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("TIS-620");
    return name;
}

QString SpellEngine::affEncoding(const QByteArray &aff)
{
    for (const QByteArray &rawLine : aff.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith("SET ") || line.startsWith("SET\t"))
            return qtEncodingName(QString::fromLatin1(line.mid(4).trimmed()));
    }
    // Hunspell's own default when the .aff file has no SET line.
    return QStringLiteral("ISO-8859-1");
}

void SpellEngine::unload()
{
    m_hunspell.reset();
    m_dict = dicInfo();
    m_encodingName.clear();
}

bool SpellEngine::load(const dicInfo &dict, QString *error)
{
    // The old dictionary goes first, so a failed load leaves the engine empty rather than on the
    // previous one.
    unload();
    bool ok = false;
    if (dict.isSystem()) {
        const QString dic = QFileInfo(dict.path).path() + QLatin1Char('/') + dict.dicFileName
                            + QStringLiteral(".dic");
        ok = loadFiles(dict.path, dic, error);
    } else {
        DictionaryHeader header;
        QByteArray aff, dic;
        ok = readPackageHeader(dict.path, &header, error)
             && readPackageSpelling(dict.path, header, &aff, &dic, error);
        QString why;
        if (ok && !loadBytes(aff, dic, &why)) {
            ok = false;
            // The reason names the members, not the scratch copies Hunspell was given.
            if (error)
                *error = QStringLiteral("%1 (%2, %3): %4")
                             .arg(dict.dicFileName, header.affMember, header.dicMember, why);
        }
    }
    if (!ok) {
        unload();
        return false;
    }
    m_dict = dict;
    return true;
}

bool SpellEngine::loadBytes(const QByteArray &aff, const QByteArray &dic, QString *error)
{
    // Hunspell reads files only: the two members go to fixed names in a private folder, which is
    // gone once Hunspell has read them.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error)
            *error = dir.errorString();
        return false;
    }
    const QString affPath = dir.filePath(QStringLiteral("dictionary.aff"));
    const QString dicPath = dir.filePath(QStringLiteral("dictionary.dic"));
    for (const auto &[path, bytes] : {std::pair{affPath, &aff}, std::pair{dicPath, &dic}}) {
        // f is closed at the end of each round, so its buffered bytes are written out before
        // Hunspell opens the file.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size()) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, f.errorString());
            return false;
        }
    }
    // Called while dir is still in scope; its folder and both files are deleted on return.
    return loadFiles(affPath, dicPath, error);
}

bool SpellEngine::loadFiles(const QString &aff, const QString &dic, QString *error)
{
    QString why;
    const QByteArray affBytes = readBounded(aff, kMaxAffSize, &why);
    QFile dicFile(dic);
    QByteArray dicHead;
    // A missing or oversized .dic leaves dicHead empty, which looksLikeDic() turns down. The first
    // 64 bytes are enough to see the count; Hunspell reads the file itself.
    if (dicFile.open(QIODevice::ReadOnly) && dicFile.size() <= kMaxDicSize)
        dicHead = dicFile.read(64);
    if (affBytes.isEmpty() || !looksLikeDic(dicHead)) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("%1: not a Hunspell dictionary")
                                         .arg(QFileInfo(dic).fileName())
                                   : why;
        return false;
    }
    const QString encoding = affEncoding(affBytes);
    QStringEncoder encoder(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QStringDecoder decoder(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid()) {
        if (error)
            *error = QStringLiteral("%1: unknown encoding %2")
                         .arg(QFileInfo(aff).fileName(), encoding);
        return false;
    }
    if (!hunspell().error.isEmpty()) {
        if (error)
            *error = hunspell().error;
        return false;
    }
    m_hunspell.reset(
        hunspell().create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()));
    m_encodingName = encoding;
    m_encoder = std::move(encoder);
    m_decoder = std::move(decoder);
    return true;
}

bool SpellEngine::encode(const QString &word, std::string *out) const
{
    // Clears the error of an earlier word; otherwise one unencodable word would make the following
    // ones fail too.
    m_encoder.resetState();
    const QByteArray bytes = m_encoder.encode(word);
    // Set, for example, by a Cyrillic letter with an ISO-8859-1 dictionary. The conversion runs
    // when the result is assigned to bytes, so this test has to come after it.
    if (m_encoder.hasError())
        return false;
    *out = bytes.toStdString();
    return true;
}

bool SpellEngine::isCorrect(const QString &word) const
{
    std::string encoded;
    // A word the dictionary's encoding cannot express counts as wrong, and so does any word when
    // nothing is loaded.
    if (!m_hunspell || !encode(word, &encoded))
        return false;
    return hunspell().spell(m_hunspell.get(), encoded.c_str()) != 0;
}

QStringList SpellEngine::suggestions(const QString &word) const
{
    QStringList out;
    std::string encoded;
    if (!m_hunspell || !encode(word, &encoded))
        return out;
    char **list = nullptr;
    const int count = hunspell().suggest(m_hunspell.get(), &list, encoded.c_str());
    for (int i = 0; i < count; ++i) {
        m_decoder.resetState();
        const QString text = m_decoder.decode(QByteArrayView(list[i]));
        if (!m_decoder.hasError() && !text.isEmpty())
            out.append(text);
    }
    // Hunspell allocated the list, so Hunspell must free it, with the same count and only after
    // the last entry has been decoded.
    if (list)
        hunspell().freeList(m_hunspell.get(), &list, count);
    return out;
}

void SpellEngine::HandleDeleter::operator()(Hunhandle *handle) const
{
    hunspell().destroy(handle);
}

} // namespace lrvzq
