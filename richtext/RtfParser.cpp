/*
 * Reads RTF bytes in one pass and turns them into text runs, paragraphs, table rows, pictures and
 * links for a sink, or into one plain string in m_run when there is no sink. run() dispatches on
 * braces, backslashes and text. The current formatting and destination live in m_st, which an
 * opening brace saves and a closing brace restores. Text gathers in m_run and flush() hands it on
 * with the current format, so a format or destination change has to flush first. Each kind of
 * content is counted against a limit; reaching one ends the read through stopAtLimit(), and what
 * was read so far still reaches the sink.
 */
#include "richtext/RtfParser.h"

#include "richtext/BodyLimits.h"
#include "richtext/RtfCodePages.h"

#include <array>
#include <string_view>

namespace lrvzq::rtf {
namespace {

// The order matters in two places: W_unknown is zero and marks an empty slot of the word table,
// and controlWord() takes every id from W_pngblip on as a picture word. New picture words go at
// the end, others before W_pngblip. Ids of the font classes such as W_dbch are also stored in an
// unsigned char, so they must stay below 256.
enum Word : int {
    W_unknown,
    // destinations
    W_fonttbl,
    W_colortbl,
    W_stylesheet,
    W_info,
    W_header,
    W_footer,
    W_footnote,
    W_pntext,
    W_listtext,
    W_pntxta,
    W_pntxtb,
    W_chftn,
    W_pict,
    W_listtable,
    W_listoverridetable,
    W_pn,
    W_background,
    W_shppict,
    W_nonshppict,
    W_shpinst,
    W_sn,
    W_sv,
    W_xe,
    W_tc,
    W_fldinst,
    W_leveltext,
    W_levelnumbers,
    W_listname,
    W_lrvzqfixed,
    W_object,
    W_objdata,
    W_themedata,
    // document
    W_rtf,
    W_ansi,
    W_mac,
    W_pc,
    W_pca,
    W_ansicpg,
    W_deff,
    W_uc,
    W_u,
    // special characters
    W_par,
    W_line,
    W_tab,
    W_emdash,
    W_endash,
    W_bullet,
    W_lquote,
    W_rquote,
    W_ldblquote,
    W_rdblquote,
    W_emspace,
    W_enspace,
    W_page,
    W_sect,
    W_cell,
    W_nestcell,
    W_row,
    W_nestrow,
    W_nonesttables,
    W_nesttableprops,
    W_trowd,
    W_cellx,
    W_intbl,
    W_itap,
    W_trgaph,
    W_trleft,
    W_clbrdr,
    W_trbrdr,
    W_brdrstyle,
    W_brdrnone,
    W_brdrw,
    W_bin,
    // character
    W_plain,
    W_f,
    W_fs,
    W_b,
    W_i,
    W_ul,
    W_ulnone,
    W_uld,
    W_uldb,
    W_ulw,
    W_ulwave,
    W_ulth,
    W_uldash,
    W_strike,
    W_striked,
    W_v,
    W_cf,
    W_cb,
    W_highlight,
    W_chcbpat,
    W_super,
    W_sub,
    W_nosupersub,
    W_up,
    W_dn,
    W_af,
    W_dbch,
    W_loch,
    W_hich,
    W_rtlch,
    W_ltrch,
    // paragraph
    W_pard,
    W_ql,
    W_qc,
    W_qr,
    W_qj,
    W_li,
    W_ri,
    W_fi,
    W_sb,
    W_sa,
    W_sl,
    W_slmult,
    W_ls,
    W_ilvl,
    W_pnlvlblt,
    W_pnlvlbody,
    W_pnlvlcont,
    W_pnlvl,
    W_pndec,
    W_pnlcltr,
    W_pnucltr,
    W_pnlcrm,
    W_pnucrm,
    W_pnstart,
    // tables
    W_fcharset,
    W_red,
    W_green,
    W_blue,
    W_list,
    W_listid,
    W_listlevel,
    W_levelnfc,
    W_levelstartat,
    W_listoverride,
    W_lfolevel,
    // pictures
    W_pngblip,
    W_jpegblip,
    W_emfblip,
    W_wmetafile,
    W_dibitmap,
    W_wbitmap,
    W_macpict,
    W_pmmetafile,
    W_picw,
    W_pich,
    W_picwgoal,
    W_pichgoal,
    W_picscalex,
    W_picscaley,
};

struct WordEntry
{
    std::string_view name;
    int id;
};

// Spellings the reader treats alike share an id, as headerl, headerr and headerf do with header. A
// name may have at most MaxLength letters, since the table constructor copies it into a key
// without a check.
const WordEntry wordList[] = {
    {"fonttbl", W_fonttbl},
    {"colortbl", W_colortbl},
    {"stylesheet", W_stylesheet},
    {"info", W_info},
    {"header", W_header},
    {"headerl", W_header},
    {"headerr", W_header},
    {"headerf", W_header},
    {"footer", W_footer},
    {"footerl", W_footer},
    {"footerr", W_footer},
    {"footerf", W_footer},
    {"footnote", W_footnote},
    {"pntext", W_pntext},
    {"listtext", W_listtext},
    {"pntxta", W_pntxta},
    {"pntxtb", W_pntxtb},
    {"chftn", W_chftn},
    {"pict", W_pict},
    {"listtable", W_listtable},
    {"listoverridetable", W_listoverridetable},
    {"pn", W_pn},
    {"background", W_background},
    {"shppict", W_shppict},
    {"nonshppict", W_nonshppict},
    {"shpinst", W_shpinst},
    {"sn", W_sn},
    {"sv", W_sv},
    {"xe", W_xe},
    {"tc", W_tc},
    {"fldinst", W_fldinst},
    {"leveltext", W_leveltext},
    {"levelnumbers", W_levelnumbers},
    {"listname", W_listname},
    {"lrvzqfixed", W_lrvzqfixed},
    {"object", W_object},
    {"objdata", W_objdata},
    {"themedata", W_themedata},
    {"rtf", W_rtf},
    {"ansi", W_ansi},
    {"mac", W_mac},
    {"pc", W_pc},
    {"pca", W_pca},
    {"ansicpg", W_ansicpg},
    {"deff", W_deff},
    {"uc", W_uc},
    {"u", W_u},
    {"par", W_par},
    {"line", W_line},
    {"tab", W_tab},
    {"emdash", W_emdash},
    {"endash", W_endash},
    {"bullet", W_bullet},
    {"lquote", W_lquote},
    {"rquote", W_rquote},
    {"ldblquote", W_ldblquote},
    {"rdblquote", W_rdblquote},
    {"emspace", W_emspace},
    {"enspace", W_enspace},
    {"page", W_page},
    {"sect", W_sect},
    {"cell", W_cell},
    {"nestcell", W_nestcell},
    {"row", W_row},
    {"nestrow", W_nestrow},
    {"nonesttables", W_nonesttables},
    {"nesttableprops", W_nesttableprops},
    {"trowd", W_trowd},
    {"cellx", W_cellx},
    {"intbl", W_intbl},
    {"itap", W_itap},
    {"trgaph", W_trgaph},
    {"trleft", W_trleft},
    {"clbrdrt", W_clbrdr},
    {"clbrdrl", W_clbrdr},
    {"clbrdrb", W_clbrdr},
    {"clbrdrr", W_clbrdr},
    {"trbrdrt", W_trbrdr},
    {"trbrdrl", W_trbrdr},
    {"trbrdrb", W_trbrdr},
    {"trbrdrr", W_trbrdr},
    {"trbrdrh", W_trbrdr},
    {"trbrdrv", W_trbrdr},
    {"brdrs", W_brdrstyle},
    {"brdrth", W_brdrstyle},
    {"brdrsh", W_brdrstyle},
    {"brdrdb", W_brdrstyle},
    {"brdrdot", W_brdrstyle},
    {"brdrdash", W_brdrstyle},
    {"brdrdashsm", W_brdrstyle},
    {"brdrdashd", W_brdrstyle},
    {"brdrdashdd", W_brdrstyle},
    {"brdrhair", W_brdrstyle},
    {"brdrtriple", W_brdrstyle},
    {"brdrwavy", W_brdrstyle},
    {"brdrinset", W_brdrstyle},
    {"brdroutset", W_brdrstyle},
    {"brdrnone", W_brdrnone},
    {"brdrtbl", W_brdrnone},
    {"brdrw", W_brdrw},
    {"bin", W_bin},
    {"plain", W_plain},
    {"f", W_f},
    {"fs", W_fs},
    {"b", W_b},
    {"i", W_i},
    {"ul", W_ul},
    {"ulnone", W_ulnone},
    {"uld", W_uld},
    {"uldb", W_uldb},
    {"ulw", W_ulw},
    {"ulwave", W_ulwave},
    {"ulth", W_ulth},
    {"uldash", W_uldash},
    {"strike", W_strike},
    {"striked", W_striked},
    {"v", W_v},
    {"cf", W_cf},
    {"cb", W_cb},
    {"highlight", W_highlight},
    {"chcbpat", W_chcbpat},
    {"super", W_super},
    {"sub", W_sub},
    {"nosupersub", W_nosupersub},
    {"up", W_up},
    {"dn", W_dn},
    {"af", W_af},
    {"dbch", W_dbch},
    {"loch", W_loch},
    {"hich", W_hich},
    {"rtlch", W_rtlch},
    {"ltrch", W_ltrch},
    {"pard", W_pard},
    {"ql", W_ql},
    {"qc", W_qc},
    {"qr", W_qr},
    {"qj", W_qj},
    {"li", W_li},
    {"ri", W_ri},
    {"fi", W_fi},
    {"sb", W_sb},
    {"sa", W_sa},
    {"sl", W_sl},
    {"slmult", W_slmult},
    {"ls", W_ls},
    {"ilvl", W_ilvl},
    {"pnlvlblt", W_pnlvlblt},
    {"pnlvlbody", W_pnlvlbody},
    {"pnlvlcont", W_pnlvlcont},
    {"pnlvl", W_pnlvl},
    {"pndec", W_pndec},
    {"pnlcltr", W_pnlcltr},
    {"pnucltr", W_pnucltr},
    {"pnlcrm", W_pnlcrm},
    {"pnucrm", W_pnucrm},
    {"pnstart", W_pnstart},
    {"fcharset", W_fcharset},
    {"red", W_red},
    {"green", W_green},
    {"blue", W_blue},
    {"list", W_list},
    {"listid", W_listid},
    {"listlevel", W_listlevel},
    {"levelnfc", W_levelnfc},
    {"levelstartat", W_levelstartat},
    {"listoverride", W_listoverride},
    {"lfolevel", W_lfolevel},
    {"pngblip", W_pngblip},
    {"jpegblip", W_jpegblip},
    {"emfblip", W_emfblip},
    {"wmetafile", W_wmetafile},
    {"dibitmap", W_dibitmap},
    {"wbitmap", W_wbitmap},
    {"macpict", W_macpict},
    {"pmmetafile", W_pmmetafile},
    {"picw", W_picw},
    {"pich", W_pich},
    {"picwgoal", W_picwgoal},
    {"pichgoal", W_pichgoal},
    {"picscalex", W_picscalex},
    {"picscaley", W_picscaley},
};

} // namespace

// Open-addressing table over the control words: looking a word up is on the hot path of every
// body read, so it avoids std::hash, allocations and memcmp. A word is held zero-padded in three
// machine words; its hash is taken while the reader scans its letters.
class WordTable
{
public:
    // The key has 24 bytes, so a word of 23 letters still leaves a zero at its end. A longer word
    // in the input is unknown without a lookup.
    static constexpr size_t MaxLength = 23; // longer than every known word
    // The zero start value is part of the comparison: unused bytes must be equal for equal words.
    // So ul and uld differ in their third byte, zero against d, and no length has to be stored.
    struct Key
    {
        quint64 w[3] = {0, 0, 0};
        bool operator==(const Key &) const = default;
    };
    // The constructor and controlWord() must both start from this seed and use hashStep() for
    // every letter, otherwise known words are looked up in the wrong slots.
    static constexpr size_t HashSeed = 5381;
    static size_t hashStep(size_t h, char c) { return h * 33 + static_cast<unsigned char>(c); }

    // Inserts each word at its hashed slot, or at the next free one after it, wrapping at the end
    // of the table. Nothing is removed later, so a lookup can stop at the first empty slot.
    WordTable()
    {
        for (const WordEntry &e : wordList) {
            Key key;
            size_t h = HashSeed;
            for (size_t i = 0; i < e.name.size(); ++i) {
                // Writes the letters by byte position, exactly as controlWord() does, so the byte
                // order of the machine has no effect on the comparison.
                reinterpret_cast<char *>(key.w)[i] = e.name[i];
                h = hashStep(h, e.name[i]);
            }
            size_t i = slotOf(h);
            while (m_slots[i].id != W_unknown)
                i = (i + 1) & Mask;
            m_slots[i] = Slot{key, e.id};
        }
    }
    // key as filled by the scan of a word of at most MaxLength letters, h its hash.
    int find(const Key &key, size_t h) const
    {
        // Ends because the table has more slots than words, so an empty one is always reached.
        // Letters are compared as they stand: PAR is scanned as a word but not found.
        for (size_t i = slotOf(h);; i = (i + 1) & Mask) {
            const Slot &e = m_slots[i];
            if (e.id == W_unknown)
                return W_unknown;
            if (e.key == key)
                return e.id;
        }
    }

private:
    struct Slot
    {
        Key key;
        int id = W_unknown;
    };
    // Must be a power of two for Mask to work as a wrap-around, and larger than the number of
    // words, or both probing loops would never end.
    static constexpr size_t Size = 512;
    static constexpr size_t Mask = Size - 1;
    // Folds higher bits of the hash into the nine that are kept. For the word b the hash is 5381 *
    // 33 + 98 = 177671; its low nine bits are 7, the shifted values are 347 and 1, and the slot is
    // 7 ^ 347 ^ 1 = 349.
    static size_t slotOf(size_t h) { return (h ^ (h >> 9) ^ (h >> 17)) & Mask; }
    Slot m_slots[Size] = {};
};

namespace {

// Built on first use and shared by all parsers, which keep a pointer to it; the static lives until
// the program ends.
const WordTable &words()
{
    static const WordTable table;
    return table;
}

// Gives -1 for anything but a hex digit, which callers test by sign to drop bad escapes and to
// pass over other bytes in picture data.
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

// ASCII only and independent of the locale, so a digit, a space or a byte from 0x80 up ends a
// control word.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Byte classes of a text run, looked up once per byte: the bytes that end it, and the printable
// ASCII that goes into the text as it is.
enum : unsigned char { EndsRun = 1, PlainAscii = 2 };
// Bytes left at 0, the control characters and those from 0x80 up, neither end a run nor count as
// plain; textRun() handles them one at a time.
constexpr std::array<unsigned char, 256> kRunBytes = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0x20; b < 0x80; ++b)
        t[size_t(b)] = PlainAscii;
    // Comes after the loop above because braces and the backslash lie in the printable range and
    // must lose their PlainAscii mark.
    for (const char c : {'{', '}', '\\', '\r', '\n'})
        t[size_t(static_cast<unsigned char>(c))] = EndsRun;
    return t;
}();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
inline unsigned char runByte(char c)
{
    return kRunBytes[static_cast<unsigned char>(c)];
}

// Maps the number format of \levelnfc. Formats not listed, 0 among them, are shown as decimal
// numbers.
ListKind kindOfNfc(int nfc)
{
    switch (nfc) {
    case 1:
        return ListKind::UpperRoman;
    case 2:
        return ListKind::LowerRoman;
    case 3:
        return ListKind::UpperAlpha;
    case 4:
        return ListKind::LowerAlpha;
    case 23:
        return ListKind::Bullet;
    case 255:
        return ListKind::None;
    default:
        return ListKind::Decimal;
    }
}

} // namespace

// Keeps raw pointers into bytes, so the array must stay alive and unchanged until run() has
// returned. A null sink selects the text-only path.
Parser::Parser(const QByteArray &bytes, Sink *sink)
    : m_p(bytes.constData())
    , m_end(bytes.constData() + bytes.size())
    , m_sink(sink)
    , m_words(&words())
{
    m_stack.reserve(64);
}

// Reads until the input ends, the outer group closes or a limit is hit, then completes the
// document in a fixed order: buffered text, the open table, the footnotes, finish(). The sink gets
// finish() in each of these cases.
void Parser::run()
{
    while (m_p < m_end && !m_done) {
        // Skipped content bypasses the handlers below, so nothing in it can change formats, tables
        // or text.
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
        // Raw line breaks only wrap the RTF source and are no text; a paragraph ends with \par or
        // with a backslash before the break.
        case '\n':
            ++m_p;
            break;
        default:
            textRun();
            break;
        }
    }
    // Has to come before the table is closed, since the buffered text may belong to its last cell.
    flush();
    if (m_tableOpen) {
        closeTable();
        if (!m_sink)
            m_run.append(u'\n'); // the empty paragraph the document keeps after a table
    }
    appendFootnotes();
    if (m_sink)
        m_sink->finish(m_st.para, m_st.chr);
}

// Footnotes follow the text as paragraphs of their own, each after its number in brackets.
void Parser::appendFootnotes()
{
    // After a limit the notes are left out as well, so they cannot add to a document that is
    // already full.
    if (m_footnotes.isEmpty() || m_cut)
        return;
    // Starts from a fresh state so that the notes do not take on the table, list or format in
    // which the body ended.
    m_stack.clear();
    m_st = State();
    m_st.chr.font = m_defaultFont;
    m_st.codePage = stateCodePage();
    // Ends a last paragraph that is still open, so the first note starts on its own line. The sink
    // path tracks this in m_paragraphOpen, the text-only path looks at the last character.
    if (m_sink ? m_paragraphOpen : !m_run.isEmpty() && !m_run.endsWith(u'\n'))
        endParagraph();
    for (qsizetype i = 0; i < m_footnotes.size() && !m_cut; ++i) {
        // Notes are stored in reading order, so index 0 is printed as [1], the same number \chftn
        // put into the body.
        m_run += QStringLiteral("[%1] ").arg(i + 1) + m_footnotes.at(i);
        endParagraph();
    }
    flush();
}

// Skipped groups only need their braces counted and binary data stepped over.
void Parser::skipRun()
{
    // Returns to run() after each brace, because the group change decides whether skipping goes
    // on.
    while (m_p < m_end) {
        const char c = *m_p++;
        if (c == '{') {
            groupStart();
            return;
        }
        if (c == '}') {
            groupEnd();
            return;
        }
        if (c != '\\' || m_p >= m_end)
            continue;
        // Steps over the escaped character so that \} does not count as the end of a group.
        if (!isLetter(*m_p)) {
            ++m_p; // escaped brace or backslash
            continue;
        }
        // Binary data may contain any byte, braces too, so its length must be read even here. The
        // test on the fourth character accepts \bin5 but not a longer word that merely starts with
        // bin.
        if (*m_p == 'b' && m_end - m_p > 3 && m_p[1] == 'i' && m_p[2] == 'n' && !isLetter(m_p[3])) {
            controlWord();
            return;
        }
    }
}

void Parser::groupStart()
{
    flush();
    m_skipChars = 0;
    // Inside an ignored group, or at the depth limit, braces are only counted. Nothing is pushed,
    // so groupEnd() must lower the counter before it pops anything.
    if (m_ignoredDepth > 0 || m_stack.size() >= MaxDepth) {
        ++m_ignoredDepth;
        return;
    }
    m_stack.push_back(m_st);
}

void Parser::groupEnd()
{
    // Must run while m_st is still the inner state: the buffered text has the format of the group
    // that ends here.
    flush();
    m_skipChars = 0;
    m_star = false;
    if (m_ignoredDepth > 0) {
        --m_ignoredDepth;
        return;
    }
    // A closing brace without an opening one ends the document.
    if (m_stack.empty()) {
        m_done = true;
        return;
    }
    // The state of the closing group tells which destination was being collected. Comparing it
    // with the restored one limits most actions to the outermost group of a destination, so a
    // plain group nested in a picture does not deliver the picture early.
    const State inner = m_st;
    m_st = m_stack.back();
    m_stack.pop_back();
    if (inner.dest == Dest::Pict && m_st.dest != Dest::Pict) {
        // The picture is placed with the restored outer state, and enterContent() first opens or
        // closes the table around it. Without a sink pictures are dropped.
        if (m_sink && enterContent()) {
            m_paragraphOpen = true;
            m_sink->picture(m_pict, m_st.chr);
        }
    } else if (inner.dest == Dest::Pn && m_st.dest != Dest::Pn) {
        // Only the numbering set in the \pn group is carried over to the paragraph; other
        // paragraph words in that group are lost with its state.
        m_st.para.pnKind = inner.para.pnKind;
        m_st.para.pnLevel = inner.para.pnLevel;
        m_st.para.pnStart = inner.para.pnStart;
        m_st.para.pnBefore = inner.para.pnBefore;
        m_st.para.pnAfter = inner.para.pnAfter;
    } else if ((inner.dest == Dest::PnTextAfter || inner.dest == Dest::PnTextBefore)
               && m_st.dest == Dest::Pn) {
        (inner.dest == Dest::PnTextAfter ? m_st.para.pnAfter : m_st.para.pnBefore) = m_pnText;
    } else if (inner.dest == Dest::Footnote && m_st.dest != Dest::Footnote) {
        // Since flush() holds text back inside a footnote, the note is everything in m_run from
        // m_footnoteStart on. It is moved out so that it does not show in the body, and
        // simplified() joins its paragraphs with single spaces.
        m_footnotes.append(m_run.sliced(m_footnoteStart).simplified());
        m_run.truncate(m_footnoteStart);
    } else if (inner.dest == Dest::FontTable && m_st.dest == Dest::FontTable
               && !m_fontName.isEmpty()) {
        // Adds a font whose name was not ended by a semicolon; with one, textRun() has already
        // added it and cleared the name.
        addFont();
    } else if (inner.dest == Dest::FieldInst && m_st.dest != Dest::FieldInst) {
        // Runs after the outer state is back, so a link is set on the group around the
        // instruction. The field's result inherits it from there, and it ends with that group.
        fieldInstruction();
    } else if (inner.dest == Dest::ShapeValue && m_shapeName == "fillColor") {
        // The value is a decimal number with red in the low byte: 255 is pure red, 16711680
        // (0xFF0000) is pure blue. Anything that does not parse as an unsigned number leaves the
        // background as it was.
        bool ok = false;
        const uint bgr = m_shapeValue.trimmed().toUInt(&ok);
        if (ok)
            m_background = QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
    } else if (inner.dest == Dest::ListOverrideTable && m_st.dest == Dest::ListOverrideTable
               && m_curOverrideLs != 0) {
        // At the limit an entry that already exists may still be replaced, as this does not grow
        // the table.
        if (m_overrides.size() >= RichText::MaxListTableEntries
            && !m_overrides.contains(m_curOverrideLs))
            return stopAtLimit();
        m_overrides.insert(m_curOverrideLs, m_curOverride);
        // Zero means that no \ls was read yet. So closing a \lfolevel group before \ls stores
        // nothing, and the entry is stored once the group around it closes.
        m_curOverrideLs = 0;
    }
    if (m_stack.empty())
        m_done = true; // the document's outer group is closed
}

// Entered with m_p just behind the backslash. A backslash as the last byte is dropped.
void Parser::controlSymbol()
{
    if (m_p >= m_end)
        return;
    const char c = *m_p;
    if (isLetter(c)) {
        controlWord();
        return;
    }
    ++m_p;
    switch (c) {
    case '\'': {
        // An escape cut off by the end of the input gives no character and ends the read.
        if (m_end - m_p < 2)
            return void(m_p = m_end);
        // For \'e9 this is 14 * 16 + 9 = 233. The byte then goes through appendByte(), as it still
        // needs the code page and may be a fallback character to skip. Both characters are
        // consumed even when they are no hex digits.
        const int hi = hexValue(m_p[0]);
        const int lo = hexValue(m_p[1]);
        m_p += 2;
        if (hi >= 0 && lo >= 0)
            appendByte(static_cast<unsigned char>(hi * 16 + lo));
        return;
    }
    case '*':
        // Holds until the next control word, which takes it in controlWord(), or until the group
        // closes.
        m_star = true;
        return;
    // In code page 932, for one, the values of these three characters are valid trail bytes and
    // can only appear escaped.
    case '\\':
    case '{':
    case '}':
        if (m_lead >= 0)
            return appendByte(static_cast<unsigned char>(c)); // the trail of a double-byte pair
        appendChar(char16_t(c));
        return;
    // This and the next two are given directly in Unicode, so no code page is involved: no-break
    // space, soft hyphen and non-breaking hyphen.
    case '~':
        appendChar(0x00A0);
        return;
    case '-':
        appendChar(0x00AD);
        return;
    case '_':
        appendChar(0x2011);
        return;
    // A backslash before a line break means the same as \par.
    case '\r':
    case '\n':
        endParagraph();
        return;
    default:
        return;
    }
}

// Reads letters, an optional number and one delimiting space, then sends the word to its handler.
// The hash is computed in the same loop that finds the end of the word. skipRun() comes here only
// for \bin.
void Parser::controlWord()
{
    const char *p = m_p;
    const char *const end = m_end;
    const char *const start = p;
    WordTable::Key key;
    size_t h = WordTable::HashSeed;
    while (p < end && isLetter(*p)) {
        const size_t n = static_cast<size_t>(p - start);
        // Letters past the limit are not stored, yet the scan goes on so that the whole word is
        // consumed.
        if (n < WordTable::MaxLength)
            reinterpret_cast<char *>(key.w)[n] = *p;
        h = WordTable::hashStep(h, *p);
        ++p;
    }
    const std::string_view word(start, static_cast<size_t>(p - start));
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    // A minus belongs to the word only when a digit follows; otherwise it stays in the input as
    // text.
    if (p < end && *p == '-' && end - p > 1 && p[1] >= '0' && p[1] <= '9') {
        negative = true;
        ++p;
    }
    while (p < end && *p >= '0' && *p <= '9') {
        hasParam = true;
        // Stops adding digits before the value can overflow but still consumes them. Fourteen
        // nines stop at 999999999999, which is then bounded to INT_MAX.
        if (value < 100000000000LL)
            value = value * 10 + (*p - '0');
        ++p;
    }
    // Only one space belongs to the control word; a second one is text.
    if (p < end && *p == ' ')
        ++p;
    m_p = p;
    if (negative)
        value = -value;
    const int param
        = static_cast<int>(qBound<long long>((long long)INT_MIN, value, (long long)INT_MAX));
    const int id = word.size() > WordTable::MaxLength ? W_unknown : m_words->find(key, h);
    // Comes before the test for skipped groups, because the bytes must be stepped over there too
    // or they would be read as RTF.
    if (id == W_bin) {
        flush();
        binary(hasParam ? param : 0);
        return;
    }
    if (m_ignoredDepth > 0 || m_st.dest == Dest::Skip)
        return;
    // Other words inside a picture, such as a nested destination, take the normal way below.
    if (m_st.dest == Dest::Pict && id >= W_pngblip) {
        applyPictWord(id, word, hasParam, param);
        return;
    }
    const bool star = m_star;
    m_star = false;
    // A starred destination that is not understood is skipped with its whole group; the closing
    // brace brings the old destination back. The flush comes first because flush() looks at the
    // destination.
    if (star) {
        if (!applyDestination(id)) {
            flush();
            m_st.dest = Dest::Skip;
        }
        return;
    }
    applyWord(id, hasParam, param);
}

void Parser::applyPictWord(int id, std::string_view word, bool hasParam, int param)
{
    // Negative sizes count as 0, and the upper bound keeps later arithmetic on them within reach.
    const int positive = qBound(0, param, 1000000);
    switch (id) {
    case W_picw:
        m_pict.picw = positive;
        return;
    case W_pich:
        m_pict.pich = positive;
        return;
    case W_picwgoal:
        m_pict.goalw = positive;
        return;
    case W_pichgoal:
        m_pict.goalh = positive;
        return;
    case W_picscalex:
        // A scale is a percentage: 100 when the number is missing, otherwise kept from 1 to 10000
        // so it cannot be zero.
        m_pict.scalex = hasParam ? qBound(1, param, 10000) : 100;
        return;
    case W_picscaley:
        m_pict.scaley = hasParam ? qBound(1, param, 10000) : 100;
        return;
    default:
        // The remaining picture words name the data format. A number is kept with the word, so
        // \wmetafile8 gives the kind wmetafile8; a later format word replaces an earlier one.
        m_pict.kind = QByteArray(word.data(), qsizetype(word.size()));
        if (hasParam)
            m_pict.kind += QByteArray::number(param);
        return;
    }
}

void Parser::binary(int length)
{
    // Negative lengths count as 0 and lengths past the end are cut to the bytes that are left, so
    // m_p cannot pass m_end.
    const qsizetype n = qBound<qsizetype>(0, qsizetype(length), qsizetype(m_end - m_p));
    if (m_st.dest == Dest::Pict && m_ignoredDepth == 0) {
        // Tested before the copy. m_pictureBytes adds up over all pictures, not only this one.
        if (m_pictureBytes + n > RichText::MaxPictureBytes)
            return stopAtLimit();
        m_pict.data.append(m_p, n);
        m_pictureBytes += n;
    }
    m_p += n;
}

// Destinations the reader understands, also when they come after \*.
bool Parser::applyDestination(int id)
{
    // False means that the destination has no meaning at this place, and both callers then skip
    // the group. True does not imply a change: \shppict leaves the text destination in force.
    switch (id) {
    case W_listtable:
        m_st.dest = Dest::ListTable;
        return true;
    case W_listoverridetable:
        m_st.dest = Dest::ListOverrideTable;
        return true;
    case W_pn:
        if (m_st.dest != Dest::Text)
            return false;
        // Sets the defaults of an old-style list; the words inside the group change them, and
        // groupEnd() copies the result to the paragraph.
        m_st.dest = Dest::Pn;
        m_st.para.pnKind = ListKind::Decimal;
        m_st.para.pnLevel = 0;
        m_st.para.pnStart = 1;
        return true;
    case W_background:
        m_st.dest = Dest::Background;
        return true;
    case W_shppict:
        // The \pict inside is read as usual. Its duplicate in \nonshppict is skipped in
        // applyWord(), so the picture does not come twice.
        return m_st.dest == Dest::Text;
    case W_shpinst:
        // Shapes are read only for the page background; others are skipped.
        return m_st.dest == Dest::Background;
    case W_footnote:
        // Kept as text at the end of the document, after its number.
        if (m_st.dest != Dest::Text)
            return false;
        // With the buffer flushed, the start index is where the note begins: 0 with a sink, the
        // length of the text so far without one.
        flush();
        m_st.dest = Dest::Footnote;
        m_footnoteStart = m_run.size();
        return true;
    case W_pntxta:
    case W_pntxtb:
        if (m_st.dest != Dest::Pn)
            return false;
        m_st.dest = id == W_pntxta ? Dest::PnTextAfter : Dest::PnTextBefore;
        // Both destinations share this buffer, so it is emptied here and copied out when the group
        // closes.
        m_pnText.clear();
        return true;
    case W_fldinst:
        if (m_st.dest != Dest::Text)
            return false;
        flush();
        m_st.dest = Dest::FieldInst;
        m_fieldInst.clear();
        return true;
    case W_nesttableprops:
        // Holds a nested table's row end: its cells' line ends here.
        if (m_st.dest != Dest::Text)
            return false;
        // Ends the line of nested cells only inside a table; the row properties themselves are
        // skipped.
        if (m_st.para.inTable)
            endParagraph();
        flush();
        m_st.dest = Dest::Skip;
        return true;
    case W_lrvzqfixed:
        if (m_st.dest != Dest::Pict)
            return false;
        // The group is a mere flag on the picture around it, so its content is skipped.
        m_pict.fixed = true;
        m_st.dest = Dest::Skip;
        return true;
    default:
        return false;
    }
}

// Handles destinations, document settings and special characters itself and passes the rest to the
// character, paragraph and table handlers in turn.
void Parser::applyWord(int id, bool hasParam, int param)
{
    switch (id) {
    case W_fonttbl:
        flush();
        m_st.dest = Dest::FontTable;
        return;
    case W_colortbl:
        m_st.dest = Dest::ColorTable;
        return;
    case W_stylesheet:
    case W_info:
    case W_header:
    case W_footer:
    case W_pntext:
    case W_listtext:
    case W_xe:
    case W_tc:
    case W_nonshppict:
    case W_leveltext:
    case W_levelnumbers:
    case W_listname:
    case W_objdata:
    case W_themedata:
    case W_nonesttables: // plain-text stand-in of nested tables for old readers
        // Must come before the change, since flush() decides by the current destination where the
        // text goes.
        flush();
        m_st.dest = Dest::Skip;
        return;
    case W_pict:
        flush();
        if (m_st.dest != Dest::Text)
            return void(m_st.dest = Dest::Skip);
        // Pictures are counted when they start, so one that is later left out still counts.
        if (m_pictures == RichText::MaxPictures)
            return stopAtLimit();
        ++m_pictures;
        m_st.dest = Dest::Pict;
        m_pict = Picture();
        // No half byte is pending at the start of the picture's hex data.
        m_hexHigh = -1;
        return;
    case W_listtable:
    case W_listoverridetable:
    case W_pn:
    case W_background:
    case W_shppict:
    case W_shpinst:
    case W_fldinst:
    case W_footnote:
    case W_pntxta:
    case W_pntxtb:
        // Reached when the word comes without \*; a destination in the wrong place is skipped just
        // the same.
        if (!applyDestination(id))
            m_st.dest = Dest::Skip;
        return;
    // Name and value come in separate groups. m_shapeName outlives its group so that groupEnd()
    // can check it when the value's group closes.
    case W_sn:
        if (m_st.dest == Dest::Background || m_st.dest == Dest::ShapeName) {
            m_st.dest = Dest::ShapeName;
            m_shapeName.clear();
        }
        return;
    case W_sv:
        if (m_st.dest == Dest::Background || m_st.dest == Dest::ShapeName) {
            m_st.dest = Dest::ShapeValue;
            m_shapeValue.clear();
        }
        return;
    // These words set the code page for text whose font names none of its own; the last one read
    // counts.
    case W_ansi:
        m_ansiCodePage = 1252;
        return;
    case W_pc:
        m_ansiCodePage = 437;
        return;
    case W_pca:
        m_ansiCodePage = 850;
        return;
    case W_mac:
        m_ansiCodePage = 10000;
        return;
    case W_ansicpg:
        // A code page that cannot be decoded is ignored and the earlier setting stays.
        if (upperHalf(param) || isDoubleByte(param))
            m_ansiCodePage = param;
        return;
    case W_deff:
        // Remembered for \plain and also set at once, so text before the first \f uses the default
        // font.
        m_defaultFont = param;
        m_st.chr.font = param;
        return;
    case W_uc:
        m_st.uc = static_cast<unsigned char>(qBound(0, param, 8));
        return;
    case W_u: {
        if (!hasParam)
            return;
        const int v = param < 0 ? param + 65536 : param;
        appendChar(static_cast<char16_t>(qBound(0, v, 0xFFFF)));
        m_skipChars = m_st.uc;
        return;
    }
    // Page and section breaks are not kept as such; they only end the paragraph.
    case W_par:
    case W_page:
    case W_sect:
    case W_nestrow: // a nested table's row: its cells become lines of the outer cell
        endParagraph();
        return;
    case W_cell:
        return endCell();
    case W_row:
        return endRow();
    case W_line:
        appendChar(0x2028);
        return;
    case W_tab:
    // Cells of a nested table become tab-separated text, so a row of a and b reads a, tab, b, tab
    // on one line of the outer cell.
    case W_nestcell:
        appendChar(u'\t');
        return;
    case W_chftn: // the number of the footnote that follows; its own text gets it in brackets
        if (m_st.dest != Dest::Text)
            return;
        // The note's group has not closed yet, so its number is one more than the notes stored so
        // far.
        for (const QChar c : QString::number(m_footnotes.size() + 1))
            appendChar(c.unicode());
        return;
    case W_emdash:
        appendChar(0x2014);
        return;
    case W_endash:
        appendChar(0x2013);
        return;
    case W_bullet:
        appendChar(0x2022);
        return;
    case W_lquote:
        appendChar(0x2018);
        return;
    case W_rquote:
        appendChar(0x2019);
        return;
    case W_ldblquote:
        appendChar(0x201C);
        return;
    case W_rdblquote:
        appendChar(0x201D);
        return;
    case W_emspace:
        appendChar(0x2003);
        return;
    case W_enspace:
        appendChar(0x2002);
        return;
    default:
        break;
    }
    m_skipChars = 0;
    if (applyCharWord(id, hasParam, param) || applyParaWord(id, hasParam, param))
        return;
    applyTableWord(id, hasParam, param);
}

bool Parser::applyCharWord(int id, bool hasParam, int param)
{
    // A toggle without a number switches on, as \b does; \b0 switches off.
    const bool on = !hasParam || param != 0;
    // The change is made on a copy and compared at the end. A word that repeats the current format
    // then does not flush, which saves a text run from the limited number of them.
    CharProps c = m_st.chr;
    switch (id) {
    case W_plain:
        c = CharProps();
        c.font = m_defaultFont;
        c.link = m_st.chr.link; // the field result's own formats start with \plain
        break;
    case W_f:
        // Inside the font table \f does not select a font but names the entry that the following
        // charset and name belong to.
        if (m_st.dest == Dest::FontTable) {
            m_curFont = param;
            return true;
        }
        c.font = param;
        break;
    case W_fs:
        // Sizes are in half points, so the value used without a number, 24, is 12 points.
        c.halfPoints = hasParam ? qBound(1, param, 3276) : 24;
        break;
    case W_b:
        c.bold = on;
        break;
    case W_i:
        c.italic = on;
        break;
    // All underline styles become one plain underline.
    case W_ul:
    case W_uld:
    case W_uldb:
    case W_ulw:
    case W_ulwave:
    case W_ulth:
    case W_uldash:
        c.underline = on;
        break;
    case W_ulnone:
        c.underline = false;
        break;
    case W_strike:
    case W_striked:
        c.strike = on;
        break;
    case W_v:
        c.hidden = on;
        break;
    case W_cf:
        c.fg = qMax(0, param);
        break;
    // The three words share one background colour, so the last one read counts.
    case W_cb:
    case W_highlight:
    case W_chcbpat:
        c.bg = qMax(0, param);
        break;
    case W_super:
        c.vertical = 1;
        break;
    case W_sub:
        c.vertical = -1;
        break;
    case W_nosupersub:
        c.vertical = 0;
        break;
    case W_up:
        c.vertical = param > 0 ? 1 : 0;
        break;
    case W_dn:
        c.vertical = param > 0 ? -1 : 0;
        break;
    case W_af:
        // \af names the font of the character class last named (\dbch, \loch, \rtlch, ...).
        if (m_st.fontClass == W_dbch) {
            m_st.doubleByteFont = param;
            // Needs no flush: the code page only affects how later bytes are decoded, and m_run
            // already holds Unicode.
            m_st.codePage = stateCodePage();
        }
        return true;
    case W_dbch:
    case W_loch:
    case W_hich:
        // Word marks the runs of East-Asian text with \dbch; they are in the \dbch font.
        m_st.doubleByteRun = id == W_dbch;
        m_st.codePage = stateCodePage();
        // These words also name the class that the next \af refers to.
        [[fallthrough]];
    case W_rtlch:
    case W_ltrch:
        m_st.fontClass = static_cast<unsigned char>(id);
        return true;
    default:
        return false;
    }
    if (!(c == m_st.chr)) {
        flush();
        m_st.chr = c;
        // The code page is kept in the state so that text runs need no font lookup; it must be
        // renewed whenever the font changes, and a closing group restores it with the rest.
        m_st.codePage = stateCodePage();
    }
    return true;
}

bool Parser::applyParaWord(int id, bool hasParam, int param)
{
    // Changed in place without a flush, because the sink receives these properties when the
    // paragraph ends, so the values in force at that point count.
    ParaProps &p = m_st.para;
    switch (id) {
    case W_pard:
        // Resets everything, the table flag and the list numbering too, so a paragraph in a table
        // needs its \intbl again after \pard.
        p = ParaProps();
        return true;
    case W_intbl:
        p.inTable = true;
        return true;
    case W_itap:
        // Can only switch the flag on: \itap0 leaves an earlier \intbl in force.
        p.inTable |= param > 0;
        return true;
    case W_ql:
        p.align = 0;
        return true;
    case W_qc:
        p.align = 1;
        return true;
    case W_qr:
        p.align = 2;
        return true;
    case W_qj:
        p.align = 3;
        return true;
    case W_li:
        p.li = param;
        return true;
    case W_ri:
        p.ri = param;
        return true;
    case W_fi:
        // Ignored outside the text so that indents inside list definitions or \pn groups have no
        // effect.
        if (m_st.dest == Dest::Text)
            p.fi = param;
        return true;
    case W_sb:
        p.sb = param;
        return true;
    case W_sa:
        p.sa = param;
        return true;
    case W_sl:
        p.sl = hasParam ? qBound(-31680, param, 31680) : 0;
        return true;
    case W_slmult:
        p.slMultiple = hasParam && param != 0;
        return true;
    case W_ls:
        // In the override table the number names the entry being defined, elsewhere the one the
        // paragraph uses.
        if (m_st.dest == Dest::ListOverrideTable)
            m_curOverrideLs = param;
        else
            p.ls = param;
        return true;
    case W_ilvl:
        p.ilvl = qBound(0, param, 8);
        return true;
    case W_pnlvlblt:
        p.pnKind = ListKind::Bullet;
        return true;
    case W_pnlvlbody:
        return true;
    case W_pnlvlcont:
        p.pnKind = ListKind::None;
        return true;
    case W_pnlvl:
        // Levels count from 1 in the file and from 0 here, so \pnlvl1 becomes 0.
        p.pnLevel = qBound(0, param - 1, 8);
        return true;
    case W_pndec:
        p.pnKind = ListKind::Decimal;
        return true;
    case W_pnlcltr:
        p.pnKind = ListKind::LowerAlpha;
        return true;
    case W_pnucltr:
        p.pnKind = ListKind::UpperAlpha;
        return true;
    case W_pnlcrm:
        p.pnKind = ListKind::LowerRoman;
        return true;
    case W_pnucrm:
        p.pnKind = ListKind::UpperRoman;
        return true;
    case W_pnstart:
        p.pnStart = hasParam ? param : 1;
        return true;
    default:
        return false;
    }
}

void Parser::applyTableWord(int id, bool hasParam, int param)
{
    switch (id) {
    case W_fcharset:
        // Relies on \f having come before \fcharset in the font's entry.
        if (m_st.dest == Dest::FontTable)
            setFontCodePage(m_curFont, codePageForCharset(param));
        return;
    case W_trowd:
        // A new row definition starts without cells, and border words have no effect until a
        // border is named.
        m_row = TableRow();
        m_borderTarget = false;
        return;
    case W_cellx:
        // Columns past the limit are dropped without ending the read.
        if (m_row.cellRight.size() < RichText::MaxTableColumns)
            m_row.cellRight.append(qBound(-31680, param, 31680));
        m_borderTarget = false;
        return;
    case W_trgaph:
        m_row.gap = qBound(0, param, 1440);
        return;
    case W_trleft:
        m_row.left = qBound(-31680, param, 31680);
        return;
    case W_clbrdr:
    case W_trbrdr:
        // The border style words also occur for paragraphs. This flag lets them count only after a
        // cell or row border was named.
        m_borderTarget = true;
        return;
    case W_brdrstyle:
        // A style alone gives the thinnest border of 1 twip, which a following \brdrw may widen.
        if (m_borderTarget)
            m_row.borderTwips = qMax(m_row.borderTwips, 1);
        return;
    case W_brdrnone:
        return;
    case W_brdrw:
        // A width counts only once a style was seen, and the row keeps the widest. With
        // \brdrs\brdrw10 on one side and \brdrs\brdrw15 on another, it goes from 1 to 10 to 15.
        if (m_borderTarget && m_row.borderTwips > 0)
            m_row.borderTwips = qMax(m_row.borderTwips, qBound(1, param, 255));
        return;
    case W_red:
        m_red = param & 0xff;
        return;
    case W_green:
        m_green = param & 0xff;
        return;
    case W_blue:
        m_blue = param & 0xff;
        return;
    case W_list:
        if (m_st.dest != Dest::ListTable)
            return;
        if (m_lists.size() >= RichText::MaxListTableEntries)
            return stopAtLimit();
        m_lists.append(ListDef());
        return;
    case W_listid:
        // In the list table this names the list begun last. In the override table it starts a new
        // entry, where -1 stands for no start value of its own.
        if (m_st.dest == Dest::ListTable && !m_lists.isEmpty())
            m_lists.last().id = param;
        else if (m_st.dest == Dest::ListOverrideTable)
            m_curOverride = ListOverride{param, -1};
        return;
    case W_listlevel:
        // A list has at most nine levels, matching the range 0 to 8 of \ilvl; further ones are
        // ignored.
        if (m_st.dest == Dest::ListTable && !m_lists.isEmpty() && m_lists.last().levels.size() < 9)
            m_lists.last().levels.append(ListLevel());
        return;
    case W_levelnfc:
        if (m_st.dest == Dest::ListTable && !m_lists.isEmpty() && !m_lists.last().levels.isEmpty())
            m_lists.last().levels.last().kind = kindOfNfc(param);
        return;
    // In the list table the last value read counts for the level, in the override table the first
    // one counts for the entry.
    case W_levelstartat:
        if (m_st.dest == Dest::ListTable && !m_lists.isEmpty() && !m_lists.last().levels.isEmpty())
            m_lists.last().levels.last().start = param;
        else if (m_st.dest == Dest::ListOverrideTable && m_curOverride.startOverride < 0)
            m_curOverride.startOverride = param;
        return;
    default:
        Q_UNUSED(hasParam);
        return;
    }
}

// Follows the paragraph's number to an override, from there to a list id and then to the level. On
// false, kind and start are left untouched.
bool Parser::resolveList(int ls, int ilvl, ListKind *kind, int *start) const
{
    const auto ov = m_overrides.constFind(ls);
    if (ov == m_overrides.constEnd())
        return false;
    if (m_indexedLists != m_lists.size()) {
        // The list table is complete before the text starts; index it once, first id wins.
        m_listIndex.clear();
        // Runs backwards because insert() replaces: the entry written last, and so kept, is the
        // first list with that id.
        for (qsizetype i = m_lists.size() - 1; i >= 0; --i)
            m_listIndex.insert(m_lists[i].id, int(i));
        m_indexedLists = m_lists.size();
    }
    const auto at = m_listIndex.constFind(ov->listId);
    if (at == m_listIndex.constEnd() || m_lists[*at].levels.isEmpty())
        return false;
    const ListDef &def = m_lists[*at];
    // A level deeper than the list defines uses its last one, so \ilvl3 in a one-level list gets
    // level 0. The start value of the override applies only when the paragraph is at level 0.
    const ListLevel &level = def.levels.at(qBound(0, ilvl, int(def.levels.size()) - 1));
    *kind = level.kind;
    *start = (ov->startOverride >= 0 && ilvl == 0) ? ov->startOverride : level.start;
    return true;
}

void Parser::setFontCodePage(int font, int codePage)
{
    if (m_fontCodePages.size() >= RichText::MaxFontTableEntries && !m_fontCodePages.contains(font))
        return stopAtLimit();
    // Both stores must be written together, since fontCodePage() reads low font numbers only from
    // the array and all others only from the hash.
    m_fontCodePages.insert(font, codePage);
    if (font >= 0 && font < int(std::size(m_lowFontCodePages)))
        m_lowFontCodePages[font] = codePage;
}

// Zero stands for a font without a code page of its own; codePageNow() then takes the document's.
int Parser::fontCodePage(int font) const
{
    if (font >= 0 && font < int(std::size(m_lowFontCodePages)))
        return m_lowFontCodePages[font];
    return m_fontCodePages.value(font, 0);
}

int Parser::stateCodePage() const
{
    // The East-Asian font decides only when its code page really is a double-byte one; otherwise
    // the normal font does.
    if (m_st.doubleByteRun && m_st.doubleByteFont >= 0) {
        const int assoc = fontCodePage(m_st.doubleByteFont);
        if (isDoubleByte(assoc))
            return assoc;
    }
    return fontCodePage(m_st.chr.font);
}

int Parser::codePageNow() const
{
    // A font's name is written in the charset of that font, which may have been set just before,
    // so the value kept in the state is not used here.
    const int cp = m_st.dest == Dest::FontTable ? fontCodePage(m_curFont) : m_st.codePage;
    return cp ? cp : m_ansiCodePage;
}

const char16_t *Parser::table() const
{
    // Double-byte pages have no table here, and the document's own page may be one of them too,
    // hence the last step to 1252.
    const char16_t *t = upperHalf(codePageNow());
    if (!t)
        t = upperHalf(m_ansiCodePage);
    return t ? t : upperHalf(1252);
}

// A character of an East-Asian code page is a lead and a trail byte; the trail may be ASCII and
// may come after a control word that changed the format in between.
void Parser::appendDoubleByte(int codePage, unsigned char b)
{
    m_decoded.resize(0);
    // A pending lead takes the next byte whatever it is, and with the code page saved at the lead.
    // In page 932, 0x82 is stored by one call and 0xA0 completes it in the next, giving U+3042.
    if (m_lead >= 0) {
        const char pair[2] = {char(m_lead), char(b)};
        m_lead = -1;
        m_doubleByte.append(m_leadCodePage, QByteArrayView(pair, 2), m_decoded);
    } else if (isLeadByte(codePage, b)) {
        m_lead = b;
        m_leadCodePage = codePage;
        return;
    } else if (b < 0x80) {
        return appendChar(char16_t(b));
    } else {
        const char single = char(b);
        // A high byte that is no lead is a character by itself, such as the half-width katakana of
        // page 932.
        m_doubleByte.append(codePage, QByteArrayView(&single, 1), m_decoded);
    }
    // Going through appendChar() sends the result to the current destination with its own checks.
    for (const QChar c : std::as_const(m_decoded))
        appendChar(c.unicode());
}

void Parser::textRun()
{
    // One look at each byte: the printable ASCII at the start (most text), then to the run's end.
    const char *p = m_p;
    const char *q = m_p;
    while (q < m_end && runByte(*q) == PlainAscii)
        ++q;
    const char *const asciiEnd = q;
    while (q < m_end && runByte(*q) != EndsRun)
        ++q;
    m_p = q;
    if (m_skipChars > 0) {
        const qsizetype n = qMin<qsizetype>(m_skipChars, m_p - p);
        m_skipChars -= int(n);
        p += n;
    }
    switch (m_st.dest) {
    case Dest::Text:
    case Dest::Footnote:
    case Dest::FontTable:
    case Dest::FieldInst:
    case Dest::PnTextAfter:
    case Dest::PnTextBefore:
        break;
    case Dest::ColorTable:
        // Each semicolon ends one colour. In ;\red255\green0\blue0; the first gives an invalid
        // QColor at index 0, the automatic colour, and the second gives red at index 1. If only
        // some parts were given, the others count as 0.
        for (; p < m_p; ++p) {
            if (*p != ';')
                continue;
            if (m_colors.size() >= RichText::MaxColorTableEntries)
                return stopAtLimit();
            m_colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                                ? QColor()
                                : QColor(qMax(0, m_red), qMax(0, m_green), qMax(0, m_blue)));
            // -1 means not given, which keeps the automatic colour apart from black.
            m_red = m_green = m_blue = -1;
            ++m_tablesVersion;
        }
        return;
    case Dest::Pict: {
        const qsizetype before = m_pict.data.size();
        // Two hex digits make one byte, so this is enough room for the run.
        m_pict.data.reserve(before + (m_p - p) / 2);
        for (; p < m_p; ++p) {
            const int v = hexValue(*p);
            if (v < 0)
                continue;
            // The high digit may come from an earlier run, because line breaks split the hex data
            // at any point. Digits 8 and 9 give 8 * 16 + 9 = 137.
            if (m_hexHigh < 0) {
                m_hexHigh = v;
            } else {
                m_pict.data.append(char(m_hexHigh * 16 + v));
                m_hexHigh = -1;
            }
        }
        m_pictureBytes += m_pict.data.size() - before;
        if (m_pictureBytes > RichText::MaxPictureBytes)
            stopAtLimit(); // the picture is not finished, so it is left out
        return;
    }
    case Dest::ShapeName:
        m_shapeName.append(p, m_p - p);
        return;
    case Dest::ShapeValue:
        m_shapeValue.append(p, m_p - p);
        return;
    default:
        return;
    }
    // Hidden text is dropped for good, in notes as well as in the body.
    if (m_st.chr.hidden && (m_st.dest == Dest::Text || m_st.dest == Dest::Footnote))
        return;
    if (!m_sink && p < m_p && !enterContent()) // the sink path does this when it hands text on
        return;
    // Not possible with a lead byte pending, since the first ASCII byte would then be its trail.
    if ((m_st.dest == Dest::Text || m_st.dest == Dest::Footnote) && m_lead < 0) {
        // Most text is printable ASCII: take it in one piece.
        const char *plainEnd = qMax(p, asciiEnd);
        // Goes on from the skipped part when the fallback characters reached beyond the ASCII
        // start of the run.
        while (plainEnd < m_p && runByte(*plainEnd) == PlainAscii)
            ++plainEnd;
        m_run.append(QLatin1StringView(p, plainEnd - p));
        p = plainEnd;
    }
    // Looked up once for the whole run, as a run contains no control words that could change the
    // font.
    const char16_t *t = table();
    const int codePage = codePageNow();
    const bool doubleByte = isDoubleByte(codePage);
    for (; p < m_p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        // A semicolon ends the font's name unless it is the second byte of a pair.
        if (m_st.dest == Dest::FontTable && b == ';' && m_lead < 0) {
            addFont();
            if (m_cut)
                return;
            continue;
        }
        if (doubleByte || m_lead >= 0) {
            appendDoubleByte(codePage, b);
            continue;
        }
        if (b < 0x20 && b != '\t')
            continue;
        // The table starts at byte 0x80: in Windows-1252 that byte reads t[0], the euro sign
        // U+20AC.
        const QChar ch(b < 0x80 ? char16_t(b) : t[b - 0x80]);
        if (m_st.dest == Dest::FontTable)
            appendFontName(ch);
        else if (m_st.dest == Dest::FieldInst)
            appendFieldChar(ch);
        else if (m_st.dest == Dest::PnTextAfter || m_st.dest == Dest::PnTextBefore)
            appendPnChar(ch);
        else
            m_run.append(ch);
    }
}

void Parser::appendByte(unsigned char b)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (const int codePage = codePageNow(); m_lead >= 0 || isDoubleByte(codePage))
        return appendDoubleByte(codePage, b);
    appendChar(b < 0x80 ? char16_t(b) : table()[b - 0x80]);
}

void Parser::appendChar(char16_t c)
{
    m_lead = -1; // a lead byte without its trail is dropped
    // Control characters and the document's own markers are no text.
    if ((c < 0x20 && c != u'\t') || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1)
        return;
    // A paragraph separator inside the text would make a paragraph that was not counted; as a line
    // separator it stays within the current one.
    if (c == 0x2029)
        c = 0x2028;
    switch (m_st.dest) {
    case Dest::Text:
        if (m_st.chr.hidden)
            return;
        if (!m_sink && !enterContent())
            return;
        m_run.append(QChar(c));
        return;
    case Dest::FontTable:
        // A semicolon written as an escape is a separator too and does not become part of the
        // name.
        if (c != u';')
            appendFontName(QChar(c));
        return;
    case Dest::FieldInst:
        appendFieldChar(QChar(c));
        return;
    case Dest::PnTextAfter:
    case Dest::PnTextBefore:
        appendPnChar(QChar(c));
        return;
    case Dest::Footnote:
        if (!m_st.chr.hidden)
            m_run.append(QChar(c));
        return;
    default:
        return;
    }
}

void Parser::flush()
{
    // Without a sink m_run is the result itself and just keeps growing. In a footnote it stays put
    // so that groupEnd() can cut the note out.
    if (m_run.isEmpty() || !m_sink || m_st.dest == Dest::Footnote)
        return;
    // Each run may become a piece of the document with its own format.
    if (m_runs == RichText::MaxTextRuns)
        return stopAtLimit();
    ++m_runs;
    // The table state must be right before the text arrives, so a row may start or a table may end
    // here.
    if (!enterContent())
        return;
    m_paragraphOpen = true;
    m_sink->text(m_run, m_st.chr);
    m_run.resize(0); // keeps the capacity
}

// Counts a paragraph against the limit; the text-only path ends it here. True when the sink
// is to get it.
bool Parser::countParagraph()
{
    // False has two meanings, a reached limit or a text-only read that is already done with the
    // paragraph; in both the caller has nothing more to do.
    if (m_paragraphs == RichText::MaxParagraphs) {
        stopAtLimit();
        return false;
    }
    ++m_paragraphs;
    if (m_sink)
        return true;
    // Called for empty paragraphs too, so an empty one in a table still opens its row and one
    // after it closes the table.
    if (enterContent())
        m_run.append(u'\n');
    return false;
}

void Parser::endParagraph()
{
    // A note is kept as one paragraph, so its inner paragraph ends become spaces.
    if (m_st.dest == Dest::Footnote)
        return void(m_run.append(u' '));
    if (m_st.dest != Dest::Text)
        return;
    if (!countParagraph())
        return;
    flush();
    // The flush may have hit a limit. An empty paragraph flushes nothing, so the table state is
    // settled here for it.
    if (m_cut || !enterContent())
        return;
    m_paragraphOpen = false;
    m_sink->paragraphEnd(m_st.para, m_st.chr);
}

// Opens or closes the table around what comes next, as the paragraph's \intbl says; false when
// a limit stops the read.
bool Parser::enterContent()
{
    // Other destinations do not touch the table, so a note or a field instruction does not close
    // it.
    if (m_st.dest != Dest::Text)
        return true;
    if (m_st.para.inTable) {
        // An open row takes everything up to \row; only the first content after that starts a new
        // one.
        if (m_rowOpen)
            return true;
        // A table also costs the paragraph the document keeps after it.
        if (m_tableRows == RichText::MaxTableRows
            || (!m_tableOpen && m_paragraphs == RichText::MaxParagraphs)) {
            stopAtLimit();
            return false;
        }
        // Counted in both modes, so a text-only read stops at the same row as a full one.
        ++m_tableRows;
        if (!m_tableOpen)
            ++m_paragraphs;
        m_rowOpen = true;
        if (!m_sink) {
            // The document keeps an empty paragraph before a table at its very start.
            if (!m_tableOpen && m_run.isEmpty())
                m_run.append(u'\n');
        } else {
            m_sink->tableRowStart(m_row);
        }
        m_tableOpen = true;
        return true;
    }
    // Content outside a table ends one that is still open; with none open this does nothing.
    closeTable();
    return true;
}

void Parser::closeTable()
{
    // The sink gets the row's end before the table's. The flags are cleared without a sink as
    // well, since the counting relies on them.
    if (m_rowOpen && m_sink)
        m_sink->tableRowEnd(m_row);
    m_rowOpen = false;
    if (m_tableOpen && m_sink)
        m_sink->tableEnd();
    m_tableOpen = false;
}

// \cell: the cell's last paragraph ends; a cell costs a paragraph and a text run of its own.
void Parser::endCell()
{
    if (m_st.dest != Dest::Text)
        return;
    // Text still waiting belongs to this cell and must go out before the cell ends.
    flush();
    if (m_cut)
        return;
    if (!m_st.para.inTable && !m_rowOpen)
        return appendChar(u'\t'); // outside a table, as a tab
    // Each cell is a paragraph of the document.
    if (!countParagraph())
        return;
    if (m_runs == RichText::MaxTextRuns)
        return stopAtLimit();
    ++m_runs;
    if (!enterContent())
        return;
    m_paragraphOpen = false;
    m_sink->tableCellEnd(m_st.para, m_st.chr);
}

void Parser::endRow()
{
    if (m_st.dest != Dest::Text)
        return;
    if (!m_rowOpen && !m_st.para.inTable)
        return endParagraph(); // outside a table, as a paragraph
    // Text after the last \cell still goes into this row.
    flush();
    if (m_rowOpen && m_sink)
        m_sink->tableRowEnd(m_row);
    // The table itself stays open: the next content either starts another row or closes it,
    // depending on its \intbl.
    m_rowOpen = false;
}

void Parser::addFont()
{
    // A font defined twice replaces its name and so passes even when the table is full.
    if (m_fontNames.size() >= RichText::MaxFontTableEntries && !m_fontNames.contains(m_curFont))
        return stopAtLimit();
    m_fontNames.insert(m_curFont, m_fontName.trimmed());
    m_fontName.clear();
    ++m_tablesVersion;
}

void Parser::appendPnChar(QChar c)
{
    // Longer texts around a list number are cut to eight characters.
    if (m_pnText.size() < 8)
        m_pnText.append(c);
}

void Parser::appendFieldChar(QChar c)
{
    if (m_fieldInst.size() < MaxFieldInstruction)
        m_fieldInst.append(c);
}

// HYPERLINK "address" [\l "mark"] [\o "tip"] ...: the field's result becomes a link. Other
// fields keep their result as plain text.
void Parser::fieldInstruction()
{
    const QString inst = m_fieldInst.trimmed();
    m_fieldInst.clear();
    if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return;
    QString address;
    QString mark;
    // Points to where the next argument goes; null means that it is dropped.
    QString *wanted = &address;
    // Starts behind the nine letters of HYPERLINK.
    for (qsizetype i = 9; i < inst.size();) {
        if (inst.at(i).isSpace()) {
            ++i;
            continue;
        }
        qsizetype end;
        QString arg;
        if (inst.at(i) == u'"') {
            end = inst.indexOf(u'"', i + 1);
            // A missing closing quote makes the argument run to the end; the increment below then
            // ends the loop.
            if (end < 0)
                end = inst.size();
            arg = inst.mid(i + 1, end - i - 1);
            ++end;
        } else {
            end = i;
            while (end < inst.size() && !inst.at(end).isSpace())
                ++end;
            arg = inst.mid(i, end - i);
        }
        i = end;
        // A backslash and one letter is a switch, which only decides what happens to the next
        // argument. In HYPERLINK \l "top" the mark becomes top and the address stays empty, so the
        // link is #top.
        if (arg.startsWith(u'\\') && arg.size() == 2) {
            const QChar sw = arg.at(1).toLower();
            wanted = sw == u'l' ? &mark : nullptr; // \o, \t, \m ... take an argument of their own
            continue;
        }
        if (wanted && wanted->isEmpty())
            *wanted = arg;
        // After a switch's argument the address is awaited again if it has not come yet; once it
        // is known, stray arguments are dropped.
        wanted = address.isEmpty() ? &address : nullptr;
    }
    if (!mark.isEmpty())
        address += u'#' + mark;
    if (address.isEmpty())
        return;
    if (m_runs == RichText::MaxTextRuns) // a link costs what a piece of text costs
        return stopAtLimit();
    ++m_runs;
    m_links.append(address);
    // The number is the position in m_links counted from 1, so the first link is 1.
    m_st.chr.link = int(m_links.size());
}

void Parser::appendFontName(QChar c)
{
    // Further characters of an overlong name are dropped, which does not end the read.
    if (m_fontName.size() < RichText::MaxFontNameLength)
        m_fontName.append(c);
}

// Keeps what was read and reads no further; the sink still gets finish().
void Parser::stopAtLimit()
{
    // m_done ends the loop in run(), the moved pointer ends the scanning loops, and m_cut tells
    // callers further up to add nothing more. Code that calls this must return at once.
    m_cut = true;
    m_done = true;
    m_p = m_end;
}

} // namespace lrvzq::rtf
