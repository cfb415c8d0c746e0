#pragma once
// The byte map of the memory image, in the order of the image: where each
// field lives and how it is packed. The encoder and the decoder both use these
// names and nothing else; every byte not named here holds 0xFF.
// Words are little-endian (low byte first).
#include <cstdint>

namespace marlo::image_at {

// ---- common area, bytes 0..191 ------------------------------------------
inline constexpr int scan_bits = 0;        // 20 bytes: scan_del of ch = bit ch%8 of byte ch/8
inline constexpr int scan_bytes = 20;
inline constexpr int group_del_0_7 = 20;   // group_del of groups 0..7 in bits 0..7
inline constexpr int group_del_8_9 = 21;   // bit 0 group 8, bit 1 group 9, bits 2..7 zero
inline constexpr int keys = 22;            // 3 bytes, key k in byte 22 + k/2, low nibble first:
                                           // MON|SCN, OPT/KEY1|D/A/KEY2, KEY3|KEY4
inline constexpr int group_first = 25;     // 5 bytes: group 2n low nibble, 2n+1 high nibble
inline constexpr int look_back_a = 30;
inline constexpr int look_back_b = 31;
inline constexpr int resume_time_a = 32;
inline constexpr int time_out_timer = 33;
inline constexpr int step_code_2 = 34;     // radio 2 on Dual Band; 0xFF on Single Band
inline constexpr int step_code_1 = 35;
inline constexpr int if_word_1 = 36;       // 2 bytes
inline constexpr int first_channel = 38;
inline constexpr int priority_channel_1 = 39;
inline constexpr int priority_channel_2 = 40;
inline constexpr int first_channel_copy_1 = 41;  // written only: the radio keeps
inline constexpr int first_channel_copy_2 = 42;  // two more copies of it
inline constexpr int name_flag = 43;       // 0x00 types 0, 1; 0x20 types 2..5 (not read back)
inline constexpr int priority_modes = 44;  // see below
inline constexpr int revert = 45;          // see below
inline constexpr int if_word_2 = 46;       // 2 bytes, written on Single Band too
inline constexpr int opt_aux_kind = 48;    // opt_kind high nibble, aux_kind low nibble
inline constexpr int features = 49;        // see below
inline constexpr int scrambler_fitted = 50;  // radio 2 high nibble, radio 1 low nibble
inline constexpr int home_channel = 51;
inline constexpr int resume_time_b = 52;
                                           // 53..63 0xFF
inline constexpr int embedded_message = 64;  // 40 bytes as held
inline constexpr int message_bytes = 40;
                                           // 104..111 0xFF
inline constexpr int ost = 112;            // 16 entries of 4 bytes: decode word, encode word
inline constexpr int ost_entry_bytes = 4;
inline constexpr int model_id = 176;       // 8 bytes, copied from the edit data
inline constexpr int model_id_bytes = 8;
                                           // 184..191 0xFF
inline constexpr int channels = 192;       // channel records, 10 bytes each
inline constexpr int channel_bytes = 10;
inline constexpr int name_area = 128;      // names start 128 bytes after the name base

// ---- channel record, relative to its start -------------------------------
inline constexpr int rec_rx_word = 0;
inline constexpr int rec_tx_word = 2;
inline constexpr int rec_tone_decode = 4;
inline constexpr int rec_tone_encode = 6;
inline constexpr int rec_flags = 8;
inline constexpr int rec_wide_scramble = 9;  // low nibble, high nibble 0

// Flag bits of byte 8. Bit 4 is 0. Bit 3 (VHF Hi) is derived from the radio's
// band, so it is written but not read back.
inline constexpr uint8_t flag_tx_alt_step = 0x80;
inline constexpr uint8_t flag_rx_alt_step = 0x40;
inline constexpr uint8_t flag_opt_sig = 0x20;
inline constexpr uint8_t flag_vhf_hi = 0x08;
inline constexpr uint8_t flag_radio_select = 0x04;
inline constexpr uint8_t flag_scrambler_on = 0x02;
inline constexpr uint8_t flag_tx_split = 0x01;

// ---- byte 44: priority modes as thermometer codes -------------------------
inline constexpr int prio2_shift = 5;  // bits 7..5
inline constexpr int prio1_shift = 2;  // bits 4..2
inline constexpr uint8_t group_scan_bit = 0x02;
// mode 0 None, 1 Fixed, 2 Selected CH, 3 Operator Selectable
inline constexpr uint8_t thermometer[4] = {0b000, 0b001, 0b011, 0b111};

// ---- byte 45: revert code and two scan flags ------------------------------
inline constexpr uint8_t revert_code_mask = 0x1F;      // bits 4..0; bit 5 is 0
inline constexpr uint8_t off_hook_scan_bit = 0x40;
inline constexpr uint8_t no_priority_temp_delete_bit = 0x80;  // 1 when the feature is off

// ---- byte 49: feature options ----------------------------------------------
inline constexpr uint8_t no_scramble_code_selectable_bit = 0x80;  // 1 when off
inline constexpr uint8_t roll_over_bit = 0x40;
inline constexpr uint8_t warning_tone_bit = 0x20;
inline constexpr uint8_t control_tone_bit = 0x10;
inline constexpr uint8_t power_on_tone_bit = 0x08;
inline constexpr uint8_t no_off_hook_decode_bit = 0x04;          // 1 when off
inline constexpr uint8_t busy_channel_lockout_bit = 0x02;
inline constexpr uint8_t tx_audio_monitor_bit = 0x01;

// ---- key codes: a 4-bit code for each key function 0..13 --------------------
inline constexpr uint8_t key_code_of_func[14] = {
    0xF, 0x1, 0x0, 0xB, 0x2, 0x3, 0x5, 0x6, 0x7, 0x9, 0xA, 0xD, 0x8, 0x4};
// The inverse; 0xC and 0xE are never written and read as "Not Used".
inline constexpr uint8_t key_func_of_code[16] = {
    2, 1, 4, 5, 13, 6, 7, 8, 12, 9, 10, 3, 0, 11, 0, 0};

}  // namespace marlo::image_at
