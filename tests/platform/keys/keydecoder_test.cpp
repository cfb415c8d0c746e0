// The key decoder: terminal sequences, the kitty protocol, split reads.
#include "platform/keys/keydecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/keys/key_events.h"

namespace marlo {
namespace {

// Feeds the bytes in two reads split at `split` (whole when split is 0), then
// lets the wait for more bytes run out, as the back end does.
std::string decode(const std::string& bytes, bool kitty, size_t split = 0) {
  // A new decoder for each call, so that no held modifier or waiting byte passes from one case to
  // the next.
  KeyDecoder d;
  d.set_kitty(kitty);
  // Both parts must hold at least one byte; a split at or past the end is treated as a whole read.
  if (split > 0 && split < bytes.size()) {
    d.feed(bytes.substr(0, split));
    d.feed(bytes.substr(split));
  } else {
    d.feed(bytes);
  }
  // Comes before show, which takes only finished events: a lone Esc is still waiting here and
  // becomes S01:1B, while a cut-off sequence is dropped. There is no expire between the two reads,
  // so a split by itself must not settle anything.
  d.expire();
  return show(d);
}

// bytes is a std::string and not a C string because some cases contain a NUL. events is written as
// show prints it, with an empty string for input that gives no event.
struct Case {
  const char* name;
  std::string bytes;
  const char* events;
};

// Runs each case through every way the reads could fall. Three bytes such as Esc [ A are decoded
// four times: whole, split after one byte, split after two, and byte by byte. All must give the
// same events, so a new table row tests the buffering as well.
void check_table(const std::vector<Case>& cases, bool kitty) {
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes, kitty), c.events) << c.name << " (whole)";
    // Starts at 1 because decode takes 0 to mean a single read.
    for (size_t split = 1; split < c.bytes.size(); ++split)
      EXPECT_EQ(decode(c.bytes, kitty, split), c.events) << c.name << " (split at " << split << ")";
    // One byte a read.
    KeyDecoder d;
    d.set_kitty(kitty);
    // Builds a string of exactly one character, which keeps a NUL that a C string would lose.
    for (char b : c.bytes) d.feed(std::string(1, b));
    d.expire();
    EXPECT_EQ(show(d), c.events) << c.name << " (byte by byte)";
  }
}

TEST(KeyDecoder, LegacyTerminalSequences) {
  using namespace std::string_literals;
  // Without key reports a modifier is known only from the key it came with, so the decoder puts it
  // around the stroke: Ctrl+F1 is F04 S5E:00 F00. Plain characters carry none, so a capital Y is
  // just S15:59. Characters beyond ASCII have scan code 00 and their code page 437 value, 82 for e
  // acute. Literals such as "\x1b" "c" are in two parts because c is a hex digit and would be
  // taken into the escape.
  check_table(
      {
          {"letter", "a", "S1E:61"},
          {"capital letter", "Y", "S15:59"},
          {"digit", "7", "S08:37"},
          {"full stop", ".", "S34:2E"},
          {"double quote", "\"", "S28:22"},
          {"space", " ", "S39:20"},
          {"enter", "\r", "S1C:0D"},
          {"line feed is Ctrl+Enter", "\n", "S1C:0A"},
          {"tab", "\t", "S0F:09"},
          {"backspace DEL", "\x7f", "S0E:08"},
          {"backspace BS", "\b", "S0E:08"},
          {"ctrl+a", "\x01", "F04 S1E:01 F00"},
          {"ctrl+c", "\x03", "F04 S2E:03 F00"},
          {"F1 SS3", "\x1bOP", "S3B:00"},
          {"F1 CSI", "\x1b[11~", "S3B:00"},
          {"F1 Linux console", "\x1b[[A", "S3B:00"},
          {"F2", "\x1bOQ", "S3C:00"},
          {"F3 SS3", "\x1bOR", "S3D:00"},
          {"F3 CSI", "\x1b[13~", "S3D:00"},
          {"F4", "\x1bOS", "S3E:00"},
          {"F5", "\x1b[15~", "S3F:00"},
          {"F6", "\x1b[17~", "S40:00"},
          {"F7", "\x1b[18~", "S41:00"},
          {"F8", "\x1b[19~", "S42:00"},
          {"F9", "\x1b[20~", "S43:00"},
          {"F10", "\x1b[21~", "S44:00"},
          {"shift+F1", "\x1b[1;2P", "F02 S54:00 F00"},
          {"shift+F2", "\x1b[1;2Q", "F02 S55:00 F00"},
          {"shift+F3", "\x1b[13;2~", "F02 S56:00 F00"},
          {"shift+F3 rxvt", "\x1b[25~", "F02 S56:00 F00"},
          {"shift+F10", "\x1b[21;2~", "F02 S5D:00 F00"},
          {"shift+F1 old xterm", "\x1bO2P", "F02 S54:00 F00"},
          {"ctrl+F1", "\x1b[1;5P", "F04 S5E:00 F00"},
          {"ctrl+F1 rxvt", "\x1b[11^", "F04 S5E:00 F00"},
          {"ctrl+F10", "\x1b[21;5~", "F04 S67:00 F00"},
          {"alt+F1", "\x1b[1;3P", "F08 S68:00 F00"},
          {"up", "\x1b[A", "S48:00"},
          {"up SS3", "\x1bOA", "S48:00"},
          {"down", "\x1b[B", "S50:00"},
          {"right", "\x1b[C", "S4D:00"},
          {"left", "\x1b[D", "S4B:00"},
          {"shift+up", "\x1b[1;2A", "F02 S48:00 F00"},
          {"ctrl+left", "\x1b[1;5D", "F04 S73:00 F00"},
          {"home CSI H", "\x1b[H", "S47:00"},
          {"home SS3", "\x1bOH", "S47:00"},
          {"home VT220", "\x1b[1~", "S47:00"},
          {"home rxvt", "\x1b[7~", "S47:00"},
          {"end CSI F", "\x1b[F", "S4F:00"},
          {"end VT220", "\x1b[4~", "S4F:00"},
          {"end rxvt", "\x1b[8~", "S4F:00"},
          {"insert", "\x1b[2~", "S52:00"},
          {"delete", "\x1b[3~", "S53:00"},
          {"page up", "\x1b[5~", "S49:00"},
          {"page down", "\x1b[6~", "S51:00"},
          {"ctrl+page up", "\x1b[5;5~", "F04 S84:00 F00"},
          {"shift+tab", "\x1b[Z", "F02 S0F:00 F00"},
          {"keypad 7 application mode", "\x1bOw", "S47:37"},
          {"keypad point application mode", "\x1bOn", "S53:2E"},
          {"keypad enter application mode", "\x1bOM", "S1C:0D"},
          {"alt+c", "\x1b" "c", "F08 S2E:00 F00"},
          {"alt+shift+y", "\x1bY", "F08 S15:00 F00"},
          {"alt+1", "\x1b" "1", "F08 S78:00 F00"},
          {"alt+0", "\x1b" "0", "F08 S81:00 F00"},
          {"alt+enter", "\x1b\r", "F08 S1C:00 F00"},
          {"F12 is a tap of Alt", "\x1b[24~", "F08 F00"},
          {"ctrl+space is a tap of Alt", "\0"s, "F08 F00"},
          {"shift+F12 is a key", "\x1b[24;2~", "F02 S88:00 F00"},
          {"lone esc", "\x1b", "S01:1B"},
          {"two esc", "\x1b\x1b", "S01:1B S01:1B"},
          {"esc then a key sequence", "\x1b\x1b[A", "S01:1B S48:00"},
          {"esc [ alone is alt+[", "\x1b[", "F08 S1A:00 F00"},
          {"esc O alone is alt+o", "\x1bO", "F08 S18:00 F00"},
          {"utf-8 e acute", "\xc3\xa9", "S00:82"},
          {"utf-8 sharp s", "\xc3\x9f", "S00:E1"},
          {"utf-8 box corner", "\xe2\x95\x94", "S00:C9"},
          {"xterm modifyOtherKeys ctrl+a", "\x1b[27;5;97~", "F04 S1E:01 F00"},
          {"keys in a row", "ab\x1b[A\r", "S1E:61 S30:62 S48:00 S1C:0D"},
      },
      false);
}

TEST(KeyDecoder, UnknownSequencesAreDroppedNeverKeys) {
  using namespace std::string_literals;
  // A dropped sequence must be taken whole, or its tail would come out as typed text: after Esc [
  // 9 9 ~ the letter a is the only key. Broken UTF-8 goes the other way, giving up just the lead
  // byte so that the a after it survives.
  check_table(
      {
          {"unknown tilde key", "\x1b[99~", ""},
          {"device attributes reply", "\x1b[?62;22c", ""},
          {"unknown SS3", "\x1bOZ", ""},
          {"unknown final", "\x1b[1;5X", ""},
          {"paste bracket", "\x1b[200~", ""},
          {"intermediate byte", "\x1b[2 q", ""},
          {"focus in", "\x1b[I", ""},
          {"character outside code page 437", "\xe2\x82\xac", ""},
          {"stray continuation byte", "\x80", ""},
          {"invalid lead byte", "\xff", ""},
          {"cut-off sequence", "\x1b[1;5", ""},
          {"unknown, then a key", "\x1b[99~a", "S1E:61"},
          {"broken utf-8, then a key", "\xc3" "a", "S1E:61"},
          {"ctrl+1 gives no keystroke", "\x1b[49;5u", ""},
          // Dropped up to its final byte, however it was split into reads.
          {"sequence longer than any key's, then a key", "\x1b["s + std::string(70, ';') + "~a", "S1E:61"},
      },
      false);
}

TEST(KeyDecoder, KittyProtocolReportsModifierKeys) {
  // The second number is 1 plus the modifier bits, with shift 1, alt 2, ctrl 4, super 8, caps lock
  // 64 and NumLock 128, so 5 is Ctrl and 129 is NumLock. After a colon comes the event: 2 is a
  // repeat, 3 a release. Modifiers have events of their own here, so F04 and F00 follow the real
  // key. Each report's modifiers also correct the held state: an unmodified a after a missed Ctrl
  // release gives F00 before its stroke.
  check_table(
      {
          {"alt tapped alone", "\x1b[57443;3u\x1b[57443;1:3u", "F08 F00"},
          {"right alt tapped alone", "\x1b[57449;3u\x1b[57449;1:3u", "F08 F00"},
          {"ctrl held and released", "\x1b[57442;5u\x1b[57442;5:2u\x1b[57442;1:3u", "F04 F00"},
          {"ctrl+F1", "\x1b[57442;5u\x1b[1;5P\x1b[1;5:3P\x1b[57442;1:3u", "F04 S5E:00 F00"},
          {"ctrl+F10", "\x1b[57442;5u\x1b[21;5~\x1b[57442;1:3u", "F04 S67:00 F00"},
          {"shift+F2", "\x1b[57441;2u\x1b[1;2Q\x1b[57441;1:3u", "F02 S55:00 F00"},
          {"right shift+F1", "\x1b[57447;2u\x1b[1;2P\x1b[57447;1:3u", "F01 S54:00 F00"},
          {"alt+c", "\x1b[57443;3u\x1b[99;3u\x1b[99;3:3u\x1b[57443;1:3u", "F08 S2E:00 F00"},
          {"ctrl+c", "\x1b[57442;5u\x1b[99;5u\x1b[57442;1:3u", "F04 S2E:03 F00"},
          {"shift+a with its text", "\x1b[57441;2u\x1b[97;2;65u\x1b[97;2:3u\x1b[57441;1:3u", "F02 S1E:41 F00"},
          {"shift+1 without text", "\x1b[57441;2u\x1b[49;2u\x1b[57441;1:3u", "F02 S02:21 F00"},
          {"letter with text", "\x1b[97;;97u", "S1E:61"},
          {"AltGr typing an at sign", "\x1b[57449;3u\x1b[113;3;64u\x1b[57449;1:3u", "F08 S10:40 F00"},
          {"letter without text", "\x1b[97u", "S1E:61"},
          {"letter released", "\x1b[97;1:3u", ""},
          {"letter repeated", "\x1b[97;1:2u", "S1E:61"},
          {"caps lock letter", "\x1b[97;65u", "S1E:41"},
          {"enter", "\x1b[13u", "S1C:0D"},
          {"esc", "\x1b[27u", "S01:1B"},
          {"backspace", "\x1b[127u", "S0E:08"},
          {"tab", "\x1b[9u", "S0F:09"},
          {"space", "\x1b[32;;32u", "S39:20"},
          {"F1", "\x1b[P", "S3B:00"},
          {"F3", "\x1b[13~", "S3D:00"},
          {"F12 is only a key", "\x1b[24~", "S86:00"},
          {"F11 is only a key", "\x1b[23~", "S85:00"},
          {"up pressed and released", "\x1b[A\x1b[1;1:3A", "S48:00"},
          {"keypad 7 with NumLock", "\x1b[57406;129;55u", "S47:37"},
          {"keypad 7 without NumLock", "\x1b[57406u", "S47:00"},
          {"keypad point with NumLock", "\x1b[57409;129;46u", "S53:2E"},
          {"keypad point without NumLock", "\x1b[57409u", "S53:00"},
          {"keypad home", "\x1b[57423u", "S47:00"},
          {"keypad enter", "\x1b[57414u", "S1C:0D"},
          {"non-latin text", "\x1b[1081;;1081u", ""},
          {"text in code page 437", "\x1b[233;;233u", "S00:82"},
          {"super alone", "\x1b[57444;9u\x1b[57444;1:3u", ""},
          {"caps lock key", "\x1b[57358u", ""},
          {"ctrl+space is no tap", "\x1b[57442;5u\x1b[32;5u\x1b[57442;1:3u", "F04 S39:20 F00"},
          {"missed ctrl release", "\x1b[57442;5u\x1b[97u", "F04 F00 S1E:61"},
          {"missed alt press", "\x1b[99;3u", "F08 S2E:00"},
          {"focus lost releases keys", "\x1b[57442;5u\x1b[O", "F04 F00"},
          {"pasted text", "ok", "S18:6F S25:6B"},
          {"NUL byte", std::string(1, '\0'), ""},
      },
      true);
}

TEST(KeyDecoder, TerminalAnswerSwitchesKittyOn) {
  KeyDecoder d;
  // 27 is the sum of the protocol's flags 1, 2, 8 and 16, which include reports of every key and
  // of releases. The answer switches the decoder over without giving an event.
  d.feed("\x1b[?27u");
  EXPECT_TRUE(d.kitty());
  EXPECT_EQ(show(d), "");
  d.feed("\x1b[24~");  // F12 is no longer the stand-in for Alt
  EXPECT_EQ(show(d), "S86:00");

  KeyDecoder only_disambiguate;  // without modifier reports the stand-ins stay
  // Flag 1 alone does not make the terminal report modifier keys by themselves, so a user would
  // have no way to tap Alt if F12 lost that meaning.
  only_disambiguate.feed("\x1b[?1u");
  EXPECT_FALSE(only_disambiguate.kitty());

  KeyDecoder by_event;  // a release report shows the protocol is on as well
  // The report has no event number, which makes it a press of the left Alt key. A terminal that
  // sends such a report speaks the protocol, even if its answer never came.
  by_event.feed("\x1b[57443;3u");
  EXPECT_TRUE(by_event.kitty());
  // flags() follows the input at once; the F08 event itself has not been taken from the queue yet.
  EXPECT_EQ(by_event.flags(), shift_alt);
}

TEST(KeyDecoder, F11HoldsCtrlUntilTheNextKeyWhichOnlyReleasesIt) {
  KeyDecoder d;
  d.feed("\x1b[23~");
  // Only the press of Ctrl, with no F00 after it: the modifier stays down between reads.
  EXPECT_EQ(show(d), "F04");
  EXPECT_EQ(d.flags(), shift_ctrl);
  d.feed("x");
  // The first x is used up by the release and gives no stroke, neither a plain x nor Ctrl+X. Only
  // the second x is typed.
  EXPECT_EQ(show(d), "F00");
  d.feed("x");
  EXPECT_EQ(show(d), "S2D:78");

  d.feed("\x1b[23~\x1b[23~");  // F11 twice: held, then released
  EXPECT_EQ(show(d), "F04 F00");
  d.feed("\x1b[23~\x1b[24~");  // F12 while held releases Ctrl only
  EXPECT_EQ(show(d), "F04 F00");
  d.feed("\x1b[23~\x1b");  // a lone Esc, once the wait ran out
  // The Esc might still begin a sequence, so it cannot release Ctrl before the wait is over. Once
  // settled it is swallowed too: no S01:1B appears.
  d.expire();
  EXPECT_EQ(show(d), "F04 F00");
  d.feed("\x1b[23~\x1b" "c");  // Alt+C
  // The whole combination is used up, its Alt included, so there is no F08 and no stroke.
  EXPECT_EQ(show(d), "F04 F00");
  EXPECT_EQ(d.flags(), 0);
}

TEST(KeyDecoder, StandInsKeptBesideReportedModifierKeys) {
  // A window reports every modifier key and still takes F12 and F11.
  struct Case {
    // This local Case hides the one above. These inputs are decoded in one read only, not through
    // check_table, because the decoder needs an extra setting.
    const char* name;
    std::string bytes;
    const char* events;
  } cases[] = {
      {"F12 pressed and released is a tap of Alt", "\x1b[24;1:1~\x1b[24;1:3~", "F08 F00"},
      {"F11 holds Ctrl until the next key", "\x1b[23;1:1~\x1b[23;1:3~\x1b[97;1:1u\x1b[97;1:3u", "F04 F00"},
      {"the key after that is a key again", "\x1b[23;1:1~\x1b[97;1:1u\x1b[97;1:1u", "F04 F00 S1E:61"},
      {"shift+F12 stays a key", "\x1b[57441;2:1u\x1b[24;2:1~\x1b[57441;1:3u", "F02 S88:00 F00"},
      {"the real Alt alone", "\x1b[57443;3:1u\x1b[57443;1:3u", "F08 F00"},
      {"Ctrl held through repeats", "\x1b[57442;5:1u\x1b[57442;5:2u\x1b[57442;5:2u\x1b[57442;1:3u", "F04 F00"},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    d.set_kitty(true);
    // With set_kitty alone F12 is the plain key S86:00, as the kitty table expects. This setting
    // brings back the tap of Alt while real modifier keys are still reported.
    d.set_stand_ins(true);
    // No expire is needed, since each sequence here is complete.
    d.feed(c.bytes);
    EXPECT_EQ(show(d), c.events) << c.name;
  }
}

TEST(KeyDecoder, PartialSequencesWaitAndAreSettledOnExpiry) {
  KeyDecoder d;
  size_t used = 0;
  std::vector<KeyEvent> out;
  // This form of decode looks at the bytes it is given and reports in used how many it took.
  // Partial means that more bytes could still finish a key: a lone Esc, an open sequence, or two
  // of the three bytes of a UTF-8 character.
  EXPECT_EQ(d.decode("\x1b", used, out), KeyDecoder::Result::partial);
  EXPECT_EQ(d.decode("\x1b[1;", used, out), KeyDecoder::Result::partial);
  EXPECT_EQ(d.decode("\xe2\x95", used, out), KeyDecoder::Result::partial);
  EXPECT_EQ(d.decode("\x1b[A", used, out), KeyDecoder::Result::key);
  EXPECT_EQ(used, 3u);
  EXPECT_EQ(d.decode("\x1b[?62c", used, out), KeyDecoder::Result::not_mine);
  // not_mine still counts what it recognised, here all six bytes of Esc [ ? 6 2 c, so that the
  // caller can step over the sequence as a whole.
  EXPECT_EQ(used, 6u);
  EXPECT_EQ(d.expire("\x1b", used, out), KeyDecoder::Result::key);
  // When the wait is over the same bytes that were partial must be settled: a lone Esc is a key,
  // an unfinished sequence is not, and its four bytes are used up.
  EXPECT_EQ(d.expire("\x1b[1;", used, out), KeyDecoder::Result::not_mine);
  EXPECT_EQ(used, 4u);

  d.feed("\x1b");
  // feed keeps the Esc back, and show stays empty until expire decides that nothing more belongs
  // to it.
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(show(d), "");
  d.expire();
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(show(d), "S01:1B");

  // A sequence that never ends is dropped once it is longer than any key's.
  d.feed("\x1b[" + std::string(100, '1'));
  // Dropped without expire: otherwise a sequence with no final byte would grow the buffer for as
  // long as bytes came in.
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(show(d), "");
}

TEST(KeyDecoder, AnyByteStreamDecodesWithoutHarm) {
  // The fixed seed makes each run produce the same bytes, so a failure can be repeated. Both
  // passes draw from this one generator, so the second sees a different stream.
  std::mt19937 rng(12345);
  // Bytes that make up sequences come more often than the others.
  const std::string likely = "\x1b[O;:0123456789u~ABPQ?\xc3\xe2\x80\x95";
  for (bool kitty : {false, true}) {
    // One decoder lives through all 2000 rounds, so half sequences and held modifiers from one
    // chunk meet the next.
    KeyDecoder d;
    d.set_kitty(kitty);
    for (int round = 0; round < 2000; ++round) {
      std::string chunk;
      // 0 to 15 bytes, so an empty read is tried as well.
      int n = static_cast<int>(rng() % 16);
      for (int i = 0; i < n; ++i)
        chunk.push_back(rng() % 2 ? likely[rng() % likely.size()] : static_cast<char>(rng() % 256));
      d.feed(chunk);
      // In about one round of four the wait runs out; in the others a partial sequence is carried
      // into the next chunk.
      if (rng() % 4 == 0) d.expire();
      KeyEvent ev;
      while (d.next(ev)) {
        if (ev.kind == KeyEvent::Kind::shift) {
          // Only the four low bits are shift flags: 01 and 02 for the right and left Shift, 04 for
          // Ctrl, 08 for Alt.
          EXPECT_EQ(ev.flags & ~0x0F, 0);
        }
      }
    }
    d.expire();
    // Whatever the stream ended in, expire must leave nothing waiting.
    EXPECT_FALSE(d.pending());
  }
}

}  // namespace
}  // namespace marlo
