/*
 * Turns an RTF body into plain text in one forward pass and gives up on bodies that need the full
 * reader. plainTextFast() tries extractPlainText(), which checks the signature, picks a buffer and
 * lets an Extractor walk the bytes. Its loop hands braces, control words and text runs to separate
 * methods. Control words are looked up in a shared hash table and change the current State, which
 * '{' saves and '}' restores; text is decoded, passed through the table tracking and put into
 * Output. A footnote or an entry count at its limit calls fallBack(), and the caller then reads
 * the body again with plainText().
 */
#include "richtext/RtfPlainText.h"

#include "richtext/RichTextIo.h"
#include "richtext/RtfCodePages.h"
#include "richtext/RtfParser.h"

#include <QHash>

#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// Every rule here follows rtf::Parser without a sink, step by step: the order in which it resets
// the \uc skip count, caches a group's code page or keeps a double-byte lead byte decides the
// characters, so none of it is simplified away. Only the properties that change the text are kept.
namespace lrvzq::rtf {
namespace {

enum Word : unsigned char {
    Other, // every word that only changes formatting: it ends a \uc skip
    // destinations
    Fonttbl,
    Colortbl,
    SkipDest,
    Pict,
    Listtable,
    Listoverridetable,
    Pn,
    Background,
    Shppict,
    Shpinst,
    Fldinst,
    Footnote,
    Pntxta,
    Pntxtb,
    Nesttableprops,
    Lrvzqfixed,
    Sn,
    Sv,
    // document
    Ansi,
    Pc,
    Pca,
    Mac,
    Ansicpg,
    Deff,
    Uc,
    U,
    Bin,
    // characters and breaks
    Par,
    Cell,
    Row,
    Line,
    Tab,
    Chftn,
    Emdash,
    Endash,
    Bullet,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Emspace,
    Enspace,
    // character format
    Plain,
    F,
    Fs,
    B,
    I,
    Ul,
    Ulnone,
    Strike,
    V,
    Cf,
    Cb,
    Super,
    Sub,
    Nosupersub,
    Up,
    Dn,
    Af,
    Dbch,
    Loch,
    Hich,
    Rtlch,
    Ltrch,
    // paragraph and tables
    Pard,
    Intbl,
    Itap,
    Ls,
    Fcharset,
    List,
    // picture properties: inside \pict they neither end a \uc skip nor take a pending \*
    PictWord,
};

struct Known
{
    std::string_view name;
    Word id;
};

// Names share an id where their effect on the text is the same: \page, \sect and \nestrow act as
// \par, and \nestcell as \tab. A word that is not listed comes back as Other. A new name must be
// shorter than Words::MaxLength, because the table is filled without a length check.
constexpr Known knownWords[] = {
    {"fonttbl", Fonttbl},
    {"colortbl", Colortbl},
    {"stylesheet", SkipDest},
    {"info", SkipDest},
    {"header", SkipDest},
    {"headerl", SkipDest},
    {"headerr", SkipDest},
    {"headerf", SkipDest},
    {"footer", SkipDest},
    {"footerl", SkipDest},
    {"footerr", SkipDest},
    {"footerf", SkipDest},
    {"pntext", SkipDest},
    {"listtext", SkipDest},
    {"xe", SkipDest},
    {"tc", SkipDest},
    {"nonshppict", SkipDest},
    {"leveltext", SkipDest},
    {"levelnumbers", SkipDest},
    {"listname", SkipDest},
    {"objdata", SkipDest},
    {"themedata", SkipDest},
    {"nonesttables", SkipDest},
    {"pict", Pict},
    {"listtable", Listtable},
    {"listoverridetable", Listoverridetable},
    {"pn", Pn},
    {"background", Background},
    {"shppict", Shppict},
    {"shpinst", Shpinst},
    {"fldinst", Fldinst},
    {"footnote", Footnote},
    {"pntxta", Pntxta},
    {"pntxtb", Pntxtb},
    {"nesttableprops", Nesttableprops},
    {"lrvzqfixed", Lrvzqfixed},
    {"sn", Sn},
    {"sv", Sv},
    {"ansi", Ansi},
    {"pc", Pc},
    {"pca", Pca},
    {"mac", Mac},
    {"ansicpg", Ansicpg},
    {"deff", Deff},
    {"uc", Uc},
    {"u", U},
    {"bin", Bin},
    {"par", Par},
    {"page", Par},
    {"sect", Par},
    {"nestrow", Par},
    {"cell", Cell},
    {"row", Row},
    {"line", Line},
    {"tab", Tab},
    {"nestcell", Tab},
    {"chftn", Chftn},
    {"emdash", Emdash},
    {"endash", Endash},
    {"bullet", Bullet},
    {"lquote", Lquote},
    {"rquote", Rquote},
    {"ldblquote", Ldblquote},
    {"rdblquote", Rdblquote},
    {"emspace", Emspace},
    {"enspace", Enspace},
    {"plain", Plain},
    {"f", F},
    {"fs", Fs},
    {"b", B},
    {"i", I},
    {"ul", Ul},
    {"uld", Ul},
    {"uldb", Ul},
    {"ulw", Ul},
    {"ulwave", Ul},
    {"ulth", Ul},
    {"uldash", Ul},
    {"ulnone", Ulnone},
    {"strike", Strike},
    {"striked", Strike},
    {"v", V},
    {"cf", Cf},
    {"cb", Cb},
    {"highlight", Cb},
    {"chcbpat", Cb},
    {"super", Super},
    {"sub", Sub},
    {"nosupersub", Nosupersub},
    {"up", Up},
    {"dn", Dn},
    {"af", Af},
    {"dbch", Dbch},
    {"loch", Loch},
    {"hich", Hich},
    {"rtlch", Rtlch},
    {"ltrch", Ltrch},
    {"pard", Pard},
    {"intbl", Intbl},
    {"itap", Itap},
    {"ls", Ls},
    {"fcharset", Fcharset},
    {"list", List},
    {"pngblip", PictWord},
    {"jpegblip", PictWord},
    {"emfblip", PictWord},
    {"wmetafile", PictWord},
    {"dibitmap", PictWord},
    {"wbitmap", PictWord},
    {"macpict", PictWord},
    {"pmmetafile", PictWord},
    {"picw", PictWord},
    {"pich", PictWord},
    {"picwgoal", PictWord},
    {"pichgoal", PictWord},
    {"picscalex", PictWord},
    {"picscaley", PictWord},
};

// Open addressing over the words padded into three machine words; the hash is taken while the
// letters are scanned.
class Words
{
public:
    // Bytes in a key. controlWord() takes a word of this length or more as unknown, since the key
    // holds just its first 24 letters and longer words could no longer be told apart.
    static constexpr size_t MaxLength = 24;
    struct Key
    {
        quint64 w[3] = {0, 0, 0};
        bool operator==(const Key &) const = default;
    };
    static constexpr size_t Seed = 5381;
    // The constructor and controlWord() must hash with the same step and seed; otherwise a lookup
    // would start from another slot than the one the word was stored from.
    static size_t step(size_t h, char c) { return h * 33 + static_cast<unsigned char>(c); }

    // The zero padding keeps a word apart from its own prefixes: \b and \bin share the first byte,
    // but the second is 0 in one and 'i' in the other. On a collision the entry moves on to the
    // next free slot, wrapping at the end. If a name were listed twice, the first entry would win,
    // because find() meets it first.
    Words()
    {
        for (const Known &k : knownWords) {
            Key key;
            size_t h = Seed;
            for (size_t i = 0; i < k.name.size(); ++i) {
                reinterpret_cast<char *>(key.w)[i] = k.name[i];
                h = step(h, k.name[i]);
            }
            size_t i = slot(h);
            while (m_slots[i].used)
                i = (i + 1) & Mask;
            m_slots[i] = Slot{key, k.id, true};
        }
    }
    // Follows the same probe path as the constructor. An unused slot proves the word absent, and
    // it is also what ends the search for an unknown word, so the table must never be full.
    Word find(const Key &key, size_t h) const
    {
        for (size_t i = slot(h);; i = (i + 1) & Mask) {
            const Slot &s = m_slots[i];
            if (!s.used)
                return Other;
            if (s.key == key)
                return s.id;
        }
    }

private:
    struct Slot
    {
        Key key;
        Word id = Other;
        bool used = false;
    };
    // Has to be a power of two, as Mask wraps the index with a bitwise and. Keep it well above the
    // number of known words, so that probe paths stay short.
    static constexpr size_t Size = 512;
    static constexpr size_t Mask = Size - 1;
    // Folds higher bits of the hash into the nine that Mask keeps, so that early letters of a long
    // word still influence the slot.
    static size_t slot(size_t h) { return (h ^ (h >> 9) ^ (h >> 17)) & Mask; }
    Slot m_slots[Size] = {};
};

// Built on first use and only read afterwards, so all threads can share it; the language
// guarantees that a local static is initialized once even if several threads arrive together.
const Words &words()
{
    static const Words table;
    return table;
}

// Gives 0 to 15, or -1 for any other character, which callers have to test before they combine
// digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ASCII only, whatever the locale: a control word ends at the first byte that is not one of these
// letters.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the content of the current group goes. Only Text reaches the output. Several of the others
// are followed just to count entries or bytes against the limits, and the rest swallow what they
// contain.
enum class Dest : unsigned char {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Pict,
    ListTable,
    ListOverrideTable,
    Pn,
    Background,
    ShapeName,
    ShapeValue,
    FieldInst,
    PnText
};

// The character format as far as its changes decide when the group's code page is taken again.
struct Format
{
    // The defaults matter to the comparison in applyFormatWord(): \plain goes back to them, except
    // for the font, and a reset that changes nothing leaves the cached code page as it was.
    int font = -1;
    int halfPoints = 24;
    int fg = 0;
    int bg = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    signed char vertical = 0;
    bool operator==(const Format &) const = default;
};

// Everything a group inherits and gives back: '{' pushes a copy and '}' restores it. What lives in
// Extractor instead, such as a waiting lead byte, the document code page and the open table,
// carries on across braces.
struct State
{
    Format chr;
    Dest dest = Dest::Text;
    unsigned char uc = 1;
    bool inTable = false;
    bool doubleByteRun = false;
    // The last of \dbch, \loch, \hich, \rtlch and \ltrch in force; \af has an effect only while
    // this is Dbch.
    Word fontClass = Other;
    int doubleByteFont = -1;
    // Cached result of stateCodePage(), 0 for the document's code page. It is taken again at
    // certain words only, not whenever the font table changes.
    int codePage = 0;
};

// Output with its room checked per character; it never shrinks, so a reused one allocates only
// when a longer body comes.
class Output
{
public:
    // Keeps the buffer of the previous body and just forgets its contents, unless the new body is
    // expected to need more.
    void start(qsizetype expected)
    {
        if (m_capacity < expected)
            grow(expected);
        m_size = 0;
    }
    // Doubling keeps the copying cheap over a long text, and the added 64 gets an empty buffer
    // started, where doubling alone would stay at 0.
    void put(char16_t c)
    {
        if (m_size == m_capacity)
            grow(m_capacity * 2 + 64);
        m_data[m_size++] = c;
    }
    // Widens bytes to UTF-16 without a code page, which is right for ASCII; textRun() passes
    // nothing at or above 0x80.
    void putLatin1(const char *p, qsizetype n)
    {
        if (m_size + n > m_capacity)
            grow(qMax(m_capacity * 2, m_size + n) + 64);
        char16_t *d = m_data.get() + m_size;
        for (qsizetype i = 0; i < n; ++i)
            d[i] = static_cast<unsigned char>(p[i]);
        m_size += n;
    }
    qsizetype size() const { return m_size; }
    // Like chop(), needs a non-empty output; run() checks the size first.
    char16_t last() const { return m_data[m_size - 1]; }
    void chop() { --m_size; }
    const char16_t *data() const { return m_data.get(); }
    qsizetype capacity() const { return m_capacity; }

private:
    // The new array is left uninitialized and just the first m_size characters are copied, so
    // nothing beyond m_size may be read. The new capacity must not be below m_size.
    void grow(qsizetype to)
    {
        std::unique_ptr<char16_t[]> bigger(new char16_t[size_t(to)]);
        if (m_size)
            std::memcpy(bigger.get(), m_data.get(), size_t(m_size) * sizeof(char16_t));
        m_data = std::move(bigger);
        m_capacity = to;
    }
    std::unique_ptr<char16_t[]> m_data;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// One pass; a body that needs the full reader ends it through fallBack().
class Extractor
{
public:
    // Keeps pointers into the body and a reference to the output, so both must outlive the
    // extractor. It appends to the output as it finds it; extractInto() empties it beforehand.
    Extractor(QByteArrayView rtf, Output &out)
        : m_p(rtf.data())
        , m_end(rtf.data() + rtf.size())
        , m_out(out)
        , m_words(words())
    {
    }

    bool run();

private:
    void groupStart();
    void groupEnd();
    void controlSymbol();
    void controlWord();
    void applyWord(Word id, bool hasParam, int param);
    bool applyDestination(Word id);
    void applyFormatWord(Word id, bool hasParam, int param);
    void textRun();
    void skipRun();
    void binary(int length);
    void appendChar(char16_t c);
    void appendByte(unsigned char b);
    void appendDoubleByte(int codePage, unsigned char b);
    void putChar(char16_t c)
    {
        m_out.put(c);
        m_paragraphLast = false;
    }
    // Makes a no-break space a plain space and a line separator a newline. Such a newline goes
    // through putChar(), so it does not count as a paragraph's break.
    void putText(char16_t c) { putChar(c == 0x00A0 ? u' ' : c == 0x2028 ? u'\n' : c); }
    void paragraphBreak()
    {
        m_out.put(u'\n');
        m_paragraphLast = true;
    }
    void endParagraph();
    void countParagraph();
    bool enterContent();
    void endCell();
    void endRow();
    void addFont();
    // Moving m_p to the end stops the main loop without unwinding. Callers should return at once:
    // a loop that runs up to m_p would otherwise go on through the whole rest of the body.
    void fallBack()
    {
        m_fallback = true;
        m_p = m_end;
    }
    int stateCodePage() const;
    int codePageNow() const;
    const char16_t *table() const;
    void setFontCodePage(int font, int codePage);
    int fontCodePage(int font) const;

    const char *m_p;
    const char *m_end;
    Output &m_out;
    const Words &m_words;
    std::vector<State> m_stack;
    State m_st;
    // Number of open groups beyond Parser::MaxDepth. They are not on m_stack, so each '}' must
    // lower this before it may pop a state.
    int m_ignoredDepth = 0;
    int m_skipChars = 0;
    // A \* was read and the next control word decides whether the group is understood or skipped.
    bool m_star = false;
    bool m_done = false;
    bool m_fallback = false;
    bool m_paragraphLast = false; // the output ends with a paragraph's break, not a line's
    int m_ansiCodePage = 1252;
    int m_lead = -1;
    int m_leadCodePage = 0;
    DoubleByteDecoder m_doubleByte;
    QString m_decoded;

    QHash<int, int> m_fontCodePages;
    int m_lowFontCodePages[32] = {};
    // Tells a font that was given code page 0 from one never defined, which m_lowFontCodePages
    // alone cannot show.
    bool m_lowFontSet[32] = {};
    int m_lowFonts = 0;
    int m_curFont = 0;
    int m_defaultFont = 0;
    // Characters of a font name have been seen since the last counted font, so a group that closes
    // without ';' still counts as one.
    bool m_fontNamePending = false;
    // Upper bounds of what the full reader counts against its limits; reaching one hands the
    // body to it, which then stops exactly where it has to.
    int m_fontNames = 0;
    int m_colors = 0;
    int m_lists = 0;
    int m_overrides = 0;
    int m_curOverrideLs = 0;
    int m_links = 0;
    int m_pictures = 0;
    qint64 m_pictureBytes = 0;
    // First digit of a picture byte whose second digit has not come yet, or -1. It outlives a text
    // run because line breaks may split the pair.
    int m_hexHigh = -1;
    int m_paragraphs = 0;
    int m_tableRows = 0;
    // An open row implies an open table. Between \row and the next content the table stays open
    // with no row, which is how the next row is known to belong to it.
    bool m_rowOpen = false;
    bool m_tableOpen = false;
};

// Returns false if the full reader has to take over; what was put out until then must not be used.
bool Extractor::run()
{
    m_stack.reserve(64);
    while (m_p < m_end && !m_done) {
        // Tested before each step, since any brace or control word may have started or ended a
        // skipped stretch.
        if (m_ignoredDepth > 0 || m_st.dest == Dest::Skip) {
            skipRun();
            continue;
        }
        switch (*m_p) {
        case '{':
            ++m_p;
            groupStart();
            break;
        case '}':
            ++m_p;
            groupEnd();
            break;
        case '\\':
            ++m_p;
            controlSymbol();
            break;
        case '\r':
        case '\n':
            ++m_p;
            break;
        default:
            textRun();
            break;
        }
    }
    if (m_fallback)
        return false;
    if (m_tableOpen)
        paragraphBreak(); // the empty paragraph the document keeps after a table
    // The last paragraph's break separates nothing, so it goes: "a\par b\par" gives "a", newline,
    // "b". A break from \line stays, because it leaves m_paragraphLast false. After a closing
    // table the break added just above is the one removed, and the last cell's break remains.
    if (m_paragraphLast && m_out.size() > 0 && m_out.last() == u'\n')
        m_out.chop();
    return true;
}

// Passes over unwanted content quickly. Only real braces and \bin matter here: an escaped brace
// must not change the nesting, and binary data may contain brace bytes. It returns after each of
// these so that run() can see whether skipping is over.
void Extractor::skipRun()
{
    while (m_p < m_end) {
        const char c = *m_p++;
        if (c == '{')
            return groupStart();
        if (c == '}')
            return groupEnd();
        if (c != '\\' || m_p >= m_end)
            continue;
        if (!isLetter(*m_p)) {
            ++m_p;
            continue;
        }
        // More than three bytes must be left, as m_p[3] is read to tell \bin from a longer word
        // that begins the same way.
        if (*m_p == 'b' && m_end - m_p > 3 && m_p[1] == 'i' && m_p[2] == 'n' && !isLetter(m_p[3]))
            return controlWord();
    }
}

void Extractor::groupStart()
{
    m_skipChars = 0;
    // Past the maximum depth groups are counted but not stored, so memory stays bounded and the
    // braces still pair up. While any such group is open, run() skips all content.
    if (m_ignoredDepth > 0 || m_stack.size() >= size_t(Parser::MaxDepth)) {
        ++m_ignoredDepth;
        return;
    }
    m_stack.push_back(m_st);
}

void Extractor::groupEnd()
{
    m_skipChars = 0;
    m_star = false;
    if (m_ignoredDepth > 0) {
        --m_ignoredDepth;
        return;
    }
    // A closing brace without an opening one ends the body, as does the close of the outermost
    // group below; anything after it is ignored.
    if (m_stack.empty()) {
        m_done = true;
        return;
    }
    // Remembered before the pop, because the counting below depends on both the destination being
    // left and the one returned to.
    const Dest inner = m_st.dest;
    m_st = m_stack.back();
    m_stack.pop_back();
    if (inner == Dest::FontTable && m_st.dest == Dest::FontTable && m_fontNamePending) {
        addFont();
    } else if (inner == Dest::FieldInst && m_st.dest != Dest::FieldInst) {
        // A HYPERLINK costs a text run; counting every field over-counts on the safe side.
        if (++m_links >= RichText::MaxTextRuns)
            return fallBack();
    } else if (inner == Dest::ListOverrideTable && m_st.dest == Dest::ListOverrideTable
               && m_curOverrideLs != 0) {
        // Only an override group that named a non-zero \ls gets here. The number is cleared
        // afterwards so that the next group does not count on the strength of this one.
        if (++m_overrides >= RichText::MaxListTableEntries)
            return fallBack();
        m_curOverrideLs = 0;
    }
    if (m_stack.empty())
        m_done = true;
}

void Extractor::controlSymbol()
{
    if (m_p >= m_end)
        return;
    const char c = *m_p;
    if (isLetter(c))
        return controlWord();
    ++m_p;
    switch (c) {
    case '\'': {
        if (m_end - m_p < 2)
            return void(m_p = m_end);
        const int hi = hexValue(m_p[0]);
        // Both characters are consumed even if they are not hex digits, in which case nothing is
        // put out.
        const int lo = hexValue(m_p[1]);
        m_p += 2;
        if (hi >= 0 && lo >= 0)
            appendByte(static_cast<unsigned char>(hi * 16 + lo));
        return;
    }
    case '*':
        m_star = true;
        return;
    case '\\':
    case '{':
    case '}':
        // The bytes of '\', '{' and '}' are also valid second bytes in some double-byte code
        // pages, so after a lead byte the escaped character completes the pair.
        if (m_lead >= 0)
            return appendByte(static_cast<unsigned char>(c));
        return appendChar(char16_t(c));
    case '~':
        return appendChar(0x00A0);
    case '-':
        return appendChar(0x00AD);
    case '_':
        return appendChar(0x2011);
    case '\r':
    // A backslash right before a line end means the same as \par. Of a CR LF pair the second byte
    // is then ignored by run().
    case '\n':
        return endParagraph();
    default:
        return;
    }
}

// Reads the letters, an optional signed number and one delimiting space, then acts on the word.
// Letters are hashed while they are scanned, so that the lookup needs no second pass.
void Extractor::controlWord()
{
    const char *p = m_p;
    const char *const end = m_end;
    const char *const start = p;
    Words::Key key;
    size_t h = Words::Seed;
    while (p < end && isLetter(*p)) {
        const size_t n = static_cast<size_t>(p - start);
        if (n < Words::MaxLength)
            reinterpret_cast<char *>(key.w)[n] = *p;
        h = Words::step(h, *p);
        ++p;
    }
    const size_t length = static_cast<size_t>(p - start);
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    // The minus belongs to the word only if a digit follows; otherwise it is left as text.
    if (p < end && *p == '-' && end - p > 1 && p[1] >= '0' && p[1] <= '9') {
        negative = true;
        ++p;
    }
    while (p < end && *p >= '0' && *p <= '9') {
        hasParam = true;
        // Stops taking digits long before the value could overflow, yet far beyond the int range,
        // so an overlong number ends up clamped to INT_MIN or INT_MAX below.
        if (value < 100000000000LL)
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (p < end && *p == ' ')
        ++p;
    m_p = p;
    if (negative)
        value = -value;
    const int param
        = static_cast<int>(qBound<long long>((long long)INT_MIN, value, (long long)INT_MAX));
    const Word id = length >= Words::MaxLength ? Other : m_words.find(key, h);
    // Comes before the tests for skipped groups, because the raw bytes after \bin have to be
    // jumped over there too; read as RTF, they could open or close groups.
    if (id == Bin)
        return binary(hasParam ? param : 0);
    if (m_ignoredDepth > 0 || m_st.dest == Dest::Skip)
        return;
    if (m_st.dest == Dest::Pict && id == PictWord)
        return;
    const bool star = m_star;
    m_star = false;
    // After \* a word that is unknown or out of place skips the whole group. \nesttableprops and
    // \lrvzqfixed are acted on only by this way; without the star, applyWord() treats them like a
    // format word.
    if (star) {
        if (!applyDestination(id))
            m_st.dest = Dest::Skip;
        return;
    }
    applyWord(id, hasParam, param);
}

void Extractor::binary(int length)
{
    // A negative length counts as 0, and one beyond the body stops at its end.
    const qsizetype n = qBound<qsizetype>(0, qsizetype(length), qsizetype(m_end - m_p));
    if (m_st.dest == Dest::Pict && m_ignoredDepth == 0) {
        if (m_pictureBytes + n > RichText::MaxPictureBytes)
            return fallBack();
        m_pictureBytes += n;
    }
    m_p += n;
}

// Returns whether the word is accepted where the group stands now. On false both callers set the
// destination to Skip.
bool Extractor::applyDestination(Word id)
{
    switch (id) {
    case Listtable:
        m_st.dest = Dest::ListTable;
        return true;
    case Listoverridetable:
        m_st.dest = Dest::ListOverrideTable;
        return true;
    case Pn:
        if (m_st.dest != Dest::Text)
            return false;
        m_st.dest = Dest::Pn;
        return true;
    case Background:
        m_st.dest = Dest::Background;
        return true;
    case Shppict:
        // The destination stays Text, so that the \pict inside is still met and counted. \shpinst
        // does the same for the shape properties of a background.
        return m_st.dest == Dest::Text;
    case Shpinst:
        return m_st.dest == Dest::Background;
    case Footnote:
        if (m_st.dest != Dest::Text)
            return false;
        fallBack(); // footnotes move to the end of the text: the full reader's business
        return true;
    case Pntxta:
    case Pntxtb:
        if (m_st.dest != Dest::Pn)
            return false;
        m_st.dest = Dest::PnText;
        return true;
    case Fldinst:
        if (m_st.dest != Dest::Text)
            return false;
        m_st.dest = Dest::FieldInst;
        return true;
    case Nesttableprops:
        if (m_st.dest != Dest::Text)
            return false;
        // Must come before the switch to Skip, as endParagraph() acts only in Text.
        if (m_st.inTable)
            endParagraph();
        m_st.dest = Dest::Skip;
        return true;
    case Lrvzqfixed:
        if (m_st.dest != Dest::Pict)
            return false;
        m_st.dest = Dest::Skip;
        return true;
    default:
        return false;
    }
}

void Extractor::applyWord(Word id, bool hasParam, int param)
{
    switch (id) {
    case Fonttbl:
        m_st.dest = Dest::FontTable;
        return;
    case Colortbl:
        m_st.dest = Dest::ColorTable;
        return;
    case SkipDest:
        m_st.dest = Dest::Skip;
        return;
    case Pict:
        if (m_st.dest != Dest::Text)
            return void(m_st.dest = Dest::Skip);
        if (m_pictures == RichText::MaxPictures)
            return fallBack();
        ++m_pictures;
        m_st.dest = Dest::Pict;
        m_hexHigh = -1;
        return;
    case Listtable:
    case Listoverridetable:
    case Pn:
    case Background:
    case Shppict:
    case Shpinst:
    case Fldinst:
    case Footnote:
    case Pntxta:
    case Pntxtb:
        if (!applyDestination(id))
            m_st.dest = Dest::Skip;
        return;
    case Sn:
        if (m_st.dest == Dest::Background || m_st.dest == Dest::ShapeName)
            m_st.dest = Dest::ShapeName;
        return;
    case Sv:
        if (m_st.dest == Dest::Background || m_st.dest == Dest::ShapeName)
            m_st.dest = Dest::ShapeValue;
        return;
    case Ansi:
        m_ansiCodePage = 1252;
        return;
    case Pc:
        m_ansiCodePage = 437;
        return;
    case Pca:
        m_ansiCodePage = 850;
        return;
    case Mac:
        m_ansiCodePage = 10000;
        return;
    case Ansicpg:
        // A code page that cannot be decoded here is ignored, and the earlier choice stays.
        if (upperHalf(param) || isDoubleByte(param))
            m_ansiCodePage = param;
        return;
    case Deff:
        // Stores the font without taking m_st.codePage again; that waits for a later word which
        // refreshes it.
        m_defaultFont = param;
        m_st.chr.font = param;
        return;
    case Uc:
        m_st.uc = static_cast<unsigned char>(qBound(0, param, 8));
        return;
    case U: {
        if (!hasParam)
            return;
        const int v = param < 0 ? param + 65536 : param;
        appendChar(static_cast<char16_t>(qBound(0, v, 0xFFFF)));
        m_skipChars = m_st.uc;
        return;
    }
    case Par:
        return endParagraph();
    case Cell:
        return endCell();
    case Row:
        return endRow();
    case Line:
        return appendChar(0x2028);
    case Tab:
        return appendChar(u'\t');
    case Chftn:
        if (m_st.dest == Dest::Text)
            fallBack(); // the number depends on the footnotes, left to the full reader
        return;
    case Emdash:
        return appendChar(0x2014);
    case Endash:
        return appendChar(0x2013);
    case Bullet:
        return appendChar(0x2022);
    case Lquote:
        return appendChar(0x2018);
    case Rquote:
        return appendChar(0x2019);
    case Ldblquote:
        return appendChar(0x201C);
    case Rdblquote:
        return appendChar(0x201D);
    case Emspace:
        return appendChar(0x2003);
    case Enspace:
        return appendChar(0x2002);
    default:
        break;
    }
    m_skipChars = 0;
    applyFormatWord(id, hasParam, param);
}

// Changes a copy of the format, so that the end of the method can tell whether anything really
// changed. Words that return early do not touch the format.
void Extractor::applyFormatWord(Word id, bool hasParam, int param)
{
    const bool on = !hasParam || param != 0;
    Format c = m_st.chr;
    switch (id) {
    case Plain:
        c = Format();
        c.font = m_defaultFont;
        break;
    case F:
        // Inside the font table \f names the entry being defined; it does not select a font for
        // text.
        if (m_st.dest == Dest::FontTable)
            return void(m_curFont = param);
        c.font = param;
        break;
    case Fs:
        c.halfPoints = hasParam ? qBound(1, param, 3276) : 24;
        break;
    case B:
        c.bold = on;
        break;
    case I:
        c.italic = on;
        break;
    case Ul:
        c.underline = on;
        break;
    case Ulnone:
        c.underline = false;
        break;
    case Strike:
        c.strike = on;
        break;
    case V:
        c.hidden = on;
        break;
    case Cf:
        c.fg = qMax(0, param);
        break;
    case Cb:
        c.bg = qMax(0, param);
        break;
    case Super:
        c.vertical = 1;
        break;
    case Sub:
        c.vertical = -1;
        break;
    case Nosupersub:
        c.vertical = 0;
        break;
    case Up:
        c.vertical = param > 0 ? 1 : 0;
        break;
    case Dn:
        c.vertical = param > 0 ? -1 : 0;
        break;
    case Af:
        if (m_st.fontClass == Dbch) {
            m_st.doubleByteFont = param;
            m_st.codePage = stateCodePage();
        }
        return;
    case Dbch:
    case Loch:
    case Hich:
        // Has to be set before stateCodePage(), which reads it.
        m_st.doubleByteRun = id == Dbch;
        m_st.codePage = stateCodePage();
        m_st.fontClass = id;
        return;
    case Rtlch:
    case Ltrch:
        m_st.fontClass = id;
        return;
    case Pard:
        m_st.inTable = false;
        return;
    case Intbl:
        m_st.inTable = true;
        return;
    case Itap:
        // \itap0 does not take the paragraph out of the table; that is left to \pard.
        m_st.inTable |= param > 0;
        return;
    case Ls:
        if (m_st.dest == Dest::ListOverrideTable)
            m_curOverrideLs = param;
        return;
    case Fcharset:
        if (m_st.dest == Dest::FontTable)
            setFontCodePage(m_curFont, codePageForCharset(param));
        return;
    case List:
        if (m_st.dest != Dest::ListTable)
            return;
        if (m_lists >= RichText::MaxListTableEntries)
            return fallBack();
        ++m_lists;
        return;
    default:
        return;
    }
    // The code page is taken again only on a real change. A \b in a group that is already bold
    // keeps the cached page, even if the font table has given the font another charset since,
    // while an \i that turns italics on picks up the new one.
    if (!(c == m_st.chr)) {
        m_st.chr = c;
        m_st.codePage = stateCodePage();
    }
}

void Extractor::setFontCodePage(int font, int codePage)
{
    // The usual small numbers stay out of the hash, so a body allocates nothing for them.
    const bool low = font >= 0 && font < int(std::size(m_lowFontCodePages));
    // Looked up before storing: giving a known font another code page adds no entry and so cannot
    // run into the limit.
    const bool known = low ? m_lowFontSet[font] : m_fontCodePages.contains(font);
    if (m_lowFonts + m_fontCodePages.size() >= RichText::MaxFontTableEntries && !known)
        return fallBack();
    if (!low)
        return void(m_fontCodePages.insert(font, codePage));
    m_lowFonts += known ? 0 : 1;
    m_lowFontSet[font] = true;
    m_lowFontCodePages[font] = codePage;
}

// Returns 0 for a font without a page of its own, including -1 for no font; codePageNow() then
// uses the document's.
int Extractor::fontCodePage(int font) const
{
    if (font >= 0 && font < int(std::size(m_lowFontCodePages)))
        return m_lowFontCodePages[font];
    return m_fontCodePages.value(font, 0);
}

// In a \dbch run the font from \af decides, provided its code page really is a double-byte one;
// otherwise the ordinary \f font does.
int Extractor::stateCodePage() const
{
    if (m_st.doubleByteRun && m_st.doubleByteFont >= 0) {
        const int assoc = fontCodePage(m_st.doubleByteFont);
        if (isDoubleByte(assoc))
            return assoc;
    }
    return fontCodePage(m_st.chr.font);
}

int Extractor::codePageNow() const
{
    // In the font table the entry's own charset applies, because \f there leaves m_st and its
    // cached page unchanged.
    const int cp = m_st.dest == Dest::FontTable ? fontCodePage(m_curFont) : m_st.codePage;
    return cp ? cp : m_ansiCodePage;
}

// Characters for the bytes 0x80 to 0xFF, so callers index it with the byte minus 0x80. If the
// current page has no such table, the document's is tried, then 1252.
const char16_t *Extractor::table() const
{
    const char16_t *t = upperHalf(codePageNow());
    if (!t)
        t = upperHalf(m_ansiCodePage);
    return t ? t : upperHalf(1252);
}

void Extractor::addFont()
{
    if (++m_fontNames >= RichText::MaxFontTableEntries)
        return fallBack();
    m_fontNamePending = false;
}

// Takes one byte at a time, and a pair may come from any mix of raw bytes and \' escapes. In code
// page 932, \'82 is only kept; \'a0 then completes the pair, which decodes to U+3042.
void Extractor::appendDoubleByte(int codePage, unsigned char b)
{
    m_decoded.resize(0);
    if (m_lead >= 0) {
        const char pair[2] = {char(m_lead), char(b)};
        m_lead = -1;
        // Uses the page in force when the lead byte came, as a format word may have changed the
        // current one in between.
        m_doubleByte.append(m_leadCodePage, QByteArrayView(pair, 2), m_decoded);
    } else if (isLeadByte(codePage, b)) {
        m_lead = b;
        m_leadCodePage = codePage;
        return;
    } else if (b < 0x80) {
        return appendChar(char16_t(b));
    } else {
        // A high byte that is no lead byte is a character by itself, such as 0xB1 in code page
        // 932, the half-width katakana U+FF71.
        const char single = char(b);
        m_doubleByte.append(codePage, QByteArrayView(&single, 1), m_decoded);
    }
    for (const QChar c : std::as_const(m_decoded))
        appendChar(c.unicode());
}

void Extractor::textRun()
{
    const char *start = m_p;
    while (m_p < m_end) {
        const char c = *m_p;
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
            break;
        ++m_p;
    }
    const char *p = start;
    if (m_skipChars > 0) {
        // The run may be shorter than the count; the remainder carries over to the next run or \'
        // byte. Line ends are not part of a run, so they do not use it up.
        const qsizetype n = qMin<qsizetype>(m_skipChars, m_p - p);
        m_skipChars -= int(n);
        p += n;
    }
    switch (m_st.dest) {
    case Dest::Text:
    case Dest::FontTable:
    // Field instructions and numbering text put nothing out, but they still pass through the byte
    // loop so that a lead byte is kept or completed there as well.
    case Dest::FieldInst:
    case Dest::PnText:
        break;
    case Dest::ColorTable:
        for (; p < m_p; ++p) {
            if (*p != ';')
                continue;
            if (m_colors >= RichText::MaxColorTableEntries)
                return fallBack();
            ++m_colors;
        }
        return;
    case Dest::Pict:
        // Only the size of the picture is needed. Two hex digits make one byte, and other
        // characters between them are ignored.
        for (; p < m_p; ++p) {
            const int v = hexValue(*p);
            if (v < 0)
                continue;
            if (m_hexHigh < 0) {
                m_hexHigh = v;
            } else {
                ++m_pictureBytes;
                m_hexHigh = -1;
            }
        }
        if (m_pictureBytes > RichText::MaxPictureBytes)
            fallBack();
        return;
    default:
        return;
    }
    const bool text = m_st.dest == Dest::Text;
    // Leaves before enterContent(), so hidden text neither opens nor closes a table.
    if (text && m_st.chr.hidden)
        return;
    // The fast copy below writes straight to the output, so the table has to be opened or closed
    // here, once for the run.
    if (p < m_p && !enterContent())
        return;
    // Plain ASCII is copied in one go, since it reads the same in any of the code pages. With a
    // lead byte waiting this would be wrong, because the first byte belongs to that pair.
    if (text && m_lead < 0) {
        const char *q = p;
        while (q < m_p && static_cast<unsigned char>(*q) >= 0x20
               && static_cast<unsigned char>(*q) < 0x80)
            ++q;
        if (q > p) {
            m_out.putLatin1(p, q - p);
            m_paragraphLast = false;
        }
        p = q;
    }
    if (p == m_p)
        return;
    // Nothing within a run can change the font, so table and code page are looked up once.
    const char16_t *t = table();
    const int codePage = codePageNow();
    const bool doubleByte = isDoubleByte(codePage);
    for (; p < m_p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (m_st.dest == Dest::FontTable && b == ';' && m_lead < 0) {
            addFont();
            // fallBack() has moved m_p to the end of the body, which is also this loop's bound.
            if (m_fallback)
                return;
            continue;
        }
        if (doubleByte || m_lead >= 0) {
            appendDoubleByte(codePage, b);
            continue;
        }
        if (b < 0x20 && b != '\t')
            continue;
        // Skips appendChar(), whose tests for hidden text, tables and control characters have
        // already been made.
        if (text)
            putText(b < 0x80 ? char16_t(b) : t[b - 0x80]);
        else if (m_st.dest == Dest::FontTable)
            m_fontNamePending = true;
    }
}

void Extractor::appendByte(unsigned char b)
{
    // A \' escape counts as one replacement character, whatever byte it stands for.
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (const int codePage = codePageNow(); m_lead >= 0 || isDoubleByte(codePage))
        return appendDoubleByte(codePage, b);
    appendChar(b < 0x80 ? char16_t(b) : table()[b - 0x80]);
}

void Extractor::appendChar(char16_t c)
{
    m_lead = -1; // a lead byte without its trail is dropped
    // U+FFFC stands for an embedded object, and QTextDocument marks frames with U+FDD0 and U+FDD1,
    // so none of them is text.
    if ((c < 0x20 && c != u'\t') || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1)
        return;
    switch (m_st.dest) {
    case Dest::Text:
        if (m_st.chr.hidden || !enterContent())
            return;
        // A paragraph separator given as a character becomes a line break: it adds no paragraph to
        // the count, and run() does not remove it at the end.
        return putText(c == 0x2029 ? char16_t(0x2028) : c);
    case Dest::FontTable:
        if (c != u';')
            m_fontNamePending = true;
        return;
    default:
        return;
    }
}

// The limit is tested before counting, so exactly MaxParagraphs are accepted. enterContent() goes
// before the break because even an empty paragraph can open or close a table.
void Extractor::countParagraph()
{
    if (m_paragraphs == RichText::MaxParagraphs)
        return fallBack();
    ++m_paragraphs;
    if (enterContent())
        paragraphBreak();
}

void Extractor::endParagraph()
{
    if (m_st.dest == Dest::Text)
        countParagraph();
}

// Opens or closes the table around what comes next, as the paragraph's \intbl says.
bool Extractor::enterContent()
{
    // Content outside the body text does not affect the table, and callers may go on. False is
    // returned only after a fallBack().
    if (m_st.dest != Dest::Text)
        return true;
    if (m_st.inTable) {
        if (m_rowOpen)
            return true;
        // Starts a row, and a table too if none is open, which costs one paragraph in the count.
        // For "\intbl A\cell B\cell\row\pard End\par" at the start of a body the text is an empty
        // line, then "A", "B" and "End" on lines of their own.
        if (m_tableRows == RichText::MaxTableRows
            || (!m_tableOpen && m_paragraphs == RichText::MaxParagraphs)) {
            fallBack();
            return false;
        }
        ++m_tableRows;
        if (!m_tableOpen)
            ++m_paragraphs;
        m_rowOpen = true;
        // The document keeps an empty paragraph before a table at its very start.
        if (!m_tableOpen && m_out.size() == 0)
            paragraphBreak();
        m_tableOpen = true;
        return true;
    }
    m_rowOpen = false;
    m_tableOpen = false;
    return true;
}

void Extractor::endCell()
{
    if (m_st.dest != Dest::Text)
        return;
    // A \cell that belongs to no table just separates with a tab.
    if (!m_st.inTable && !m_rowOpen)
        return appendChar(u'\t');
    countParagraph();
}

void Extractor::endRow()
{
    if (m_st.dest != Dest::Text)
        return;
    if (!m_rowOpen && !m_st.inTable)
        return endParagraph();
    // Adds no break, because the row's last \cell has already put one out. The table stays open
    // until content without \intbl comes.
    m_rowOpen = false;
}

// RtfReader::isRtf on a view, without copying the body.
bool startsAsRtf(QByteArrayView bytes)
{
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size()
           && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf");
}

// One buffer per thread, so no locking is needed; but only one extraction at a time may use it on
// a thread.
Output &scratch()
{
    thread_local Output out;
    return out;
}

// Above this a body gets an output of its own, so a rare large body does not leave a thread
// holding its size for the rest of the session.
constexpr qsizetype MaxScratchBytes = 4 * 1024 * 1024;

bool extractInto(QByteArrayView rtf, Output &out, QString &text)
{
    // A body seldom gives more characters than it has bytes, so this reservation usually spares
    // any growing during the pass.
    out.start(rtf.size() + 16);
    Extractor extractor(rtf, out);
    if (!extractor.run())
        return false;
    // Copies the characters, which frees the buffer for the next body. On failure the caller's
    // text has not been touched.
    text = QString(reinterpret_cast<const QChar *>(out.data()), out.size());
    return true;
}

} // namespace

bool extractPlainText(QByteArrayView rtf, QString &out)
{
    if (!startsAsRtf(rtf))
        return false;
    if (rtf.size() <= MaxScratchBytes)
        return extractInto(rtf, scratch(), out);
    Output own;
    return extractInto(rtf, own, out);
}

} // namespace lrvzq::rtf

namespace lrvzq::RichText {

QString plainTextFast(const QByteArray &bytes, const QString &codePage, ReadReport *report)
{
    QString text;
    // The fast pass does not use codePage. When it declines, because the body is not RTF or needs
    // more, the full reader starts over from the first byte.
    if (rtf::extractPlainText(bytes, text)) {
        // The caller may pass a used report, so it is cleared; a body that ran into a limit has
        // already gone to the full reader, which gets the report itself.
        if (report)
            *report = {};
        return text;
    }
    return plainText(bytes, codePage, report);
}

} // namespace lrvzq::RichText
