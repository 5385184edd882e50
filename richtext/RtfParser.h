#pragma once

#include "richtext/RtfCodePages.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string_view>
#include <vector>

// The RTF tokenizer and group/state machine shared by the document reader and the fast
// plain-text reader. It knows RTF; what is built from it is the sink's business.
namespace lrvzq::rtf {

struct CharProps
{
    int font = -1;       // font table number, -1 = none given
    int halfPoints = 24; // \fs
    int fg = 0;          // colour table index, 0 = automatic
    int bg = 0;          // colour table index, 0 = none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    signed char vertical = 0; // 1 superscript, -1 subscript
    int link = 0;             // 1-based index of a HYPERLINK field's address, 0 = none
    bool operator==(const CharProps &) const = default;
};

enum class ListKind : signed char {
    None,
    Bullet,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

struct ParaProps
{
    signed char align = 0;                      // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0; // twips
    int ls = 0, ilvl = 0;                       // Word list override and level
    ListKind pnKind = ListKind::None;           // legacy \pn numbering
    int pnLevel = 0;
    int pnStart = 1;
    QString pnBefore, pnAfter; // \pntxtb, \pntxta: "(" and ")" of "(a)"
    int sl = 0;                // \sl: > 0 at least, < 0 exactly, in twips or 240ths of a line
    bool slMultiple = false;   // \slmult1: sl counts 240ths of a line
    bool inTable = false;      // \intbl; nested tables are read as lines of the outer cell
};

// A table row's definition (\trowd ... \cellx), in twips.
struct TableRow
{
    QList<int> cellRight; // right edge of each cell, from the \trleft origin
    int left = 0;         // \trleft
    int gap = 0;          // \trgaph: half the space between cells
    int borderTwips = 0;  // widest border any cell or the row has; 0 = none
};

struct Picture
{
    QByteArray kind; // "pngblip", "jpegblip", "wmetafile8", "emfblip", "dibitmap0", ...
    QByteArray data;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    bool fixed = false; // our own mark for pictures the user cannot resize
};

struct ListLevel
{
    ListKind kind = ListKind::Decimal;
    int start = 1;
};

struct ListDef
{
    int id = 0;
    QList<ListLevel> levels;
};

struct ListOverride
{
    int listId = 0;
    int startOverride = -1; // level 0 start given in the override
};

class Sink
{
public:
    virtual ~Sink() = default;
    virtual void text(QStringView s, const CharProps &props) = 0;
    virtual void paragraphEnd(const ParaProps &para, const CharProps &props) = 0;
    virtual void picture(const Picture &, const CharProps &) {}
    // Tables: a row starts before its first content; each \cell ends a cell's last paragraph;
    // tableRowEnd comes at \row with the row's definition as it stands then; tableEnd before the
    // first content outside the table.
    virtual void tableRowStart(const TableRow &) {}
    virtual void tableCellEnd(const ParaProps &para, const CharProps &props)
    {
        paragraphEnd(para, props);
    }
    virtual void tableRowEnd(const TableRow &) {}
    virtual void tableEnd() {}
    virtual void finish(const ParaProps &, const CharProps &) {}
};

class WordTable;

class Parser
{
public:
    static constexpr int MaxDepth = 1000;

    // Without a sink the parser only collects the text, paragraphs ending with '\n': the fast
    // path for reading every body's words; text() then gives it.
    Parser(const QByteArray &bytes, Sink *sink);
    void run();
    QString &text() { return m_run; }

    // Tables collected while parsing, for the sink to resolve indices.
    const QHash<int, QString> &fontNames() const { return m_fontNames; }
    QColor color(int index) const
    {
        return index > 0 && index < m_colors.size() ? m_colors[index] : QColor();
    }
    // List kind and start of a Word list paragraph; false when \ls cannot be resolved.
    bool resolveList(int ls, int ilvl, ListKind *kind, int *start) const;
    QColor background() const { return m_background; }
    // Changes whenever the font or colour table changes, so sinks can cache what they derive.
    int tablesVersion() const { return m_tablesVersion; }
    int defaultFont() const { return m_defaultFont; }
    // Address of a link (CharProps::link).
    QString link(int index) const { return m_links.value(index - 1); }
    // True when the parser stopped at one of the limits of BodyLimits.h before the end.
    bool cut() const { return m_cut; }

private:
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
        Footnote,
        PnTextAfter,
        PnTextBefore
    };
    struct State
    {
        CharProps chr;
        ParaProps para;
        Dest dest = Dest::Text;
        unsigned char uc = 1;
        int codePage = 0;            // of the current font; 0 = document code page
        int doubleByteFont = -1;     // \dbch\af
        bool doubleByteRun = false;  // \dbch: the text is in the \dbch font
        unsigned char fontClass = 0; // which class \af is for
    };

    void groupStart();
    void groupEnd();
    void controlSymbol();
    void controlWord();
    void applyWord(int id, bool hasParam, int param);
    bool applyDestination(int id);
    bool applyCharWord(int id, bool hasParam, int param);
    bool applyParaWord(int id, bool hasParam, int param);
    void applyTableWord(int id, bool hasParam, int param);
    void textRun();
    void skipRun();
    void applyPictWord(int id, std::string_view word, bool hasParam, int param);
    void binary(int length);
    void appendChar(char16_t c);
    void appendByte(unsigned char b);
    void flush();
    void endParagraph();
    void stopAtLimit();
    bool countParagraph();
    bool enterContent();
    void closeTable();
    void endCell();
    void endRow();
    void appendFontName(QChar c);
    void appendFieldChar(QChar c);
    void appendPnChar(QChar c);
    void appendFootnotes();
    void fieldInstruction();
    void addFont();
    const char16_t *table() const;
    int stateCodePage() const;
    int codePageNow() const;
    void appendDoubleByte(int codePage, unsigned char b);
    void setFontCodePage(int font, int codePage);
    int fontCodePage(int font) const;

    const char *m_p;
    const char *m_end;
    Sink *m_sink;
    const WordTable *m_words;
    std::vector<State> m_stack;
    State m_st;
    int m_ignoredDepth = 0;
    int m_skipChars = 0;
    bool m_star = false;
    bool m_done = false;
    int m_ansiCodePage = 1252;
    int m_lead = -1; // lead byte of a double-byte character waiting for its trail
    int m_leadCodePage = 0;
    DoubleByteDecoder m_doubleByte;
    QString m_decoded;
    QString m_run;

    int m_tablesVersion = 0;
    QHash<int, QString> m_fontNames;
    QHash<int, int> m_fontCodePages;
    int m_lowFontCodePages[32] = {}; // the same for the usual small font numbers, without hashing
    int m_curFont = 0;
    QString m_fontName;
    int m_defaultFont = 0;
    QList<QColor> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;
    QList<ListDef> m_lists;
    QHash<int, ListOverride> m_overrides;
    mutable QHash<int, int> m_listIndex; // list id -> index in m_lists
    mutable qsizetype m_indexedLists = -1;
    ListOverride m_curOverride;
    int m_curOverrideLs = 0;
    Picture m_pict;
    int m_hexHigh = -1;
    QColor m_background;
    QByteArray m_shapeName;
    QByteArray m_shapeValue;
    int m_paragraphs = 0;
    int m_runs = 0;
    int m_pictures = 0;
    qint64 m_pictureBytes = 0;
    bool m_cut = false;
    static constexpr qsizetype MaxFieldInstruction = 4096;
    QString m_fieldInst;
    QStringList m_links;
    QStringList m_footnotes;
    qsizetype m_footnoteStart = 0;
    QString m_pnText;
    bool m_paragraphOpen = false; // the sink has content of a paragraph not yet ended
    TableRow m_row;
    bool m_borderTarget = false; // a \clbrdr or \trbrdr waits for its border style
    bool m_rowOpen = false;
    bool m_tableOpen = false;
    int m_tableRows = 0;
};

} // namespace lrvzq::rtf
