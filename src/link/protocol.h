#pragma once
// The exchange with the radio: identification, then the memory image in
// 128-byte blocks (read) or 129-byte packets (write). These routines only
// talk on the line and report what happened; the Program menu commands show
// the questions, the progress window and the error boxes.
#include <cstdint>
#include <functional>
#include <span>

#include "link/serial_line.h"
#include "radio/radio.h"

namespace marlo {

// Bytes with a fixed meaning on the line.
constexpr uint8_t link_read_request = 0x05;
constexpr uint8_t link_write_request = 0x02;
constexpr uint8_t link_ack = 0x06;
constexpr uint8_t link_nak = 0x15;
constexpr uint8_t link_filler = 0xFF;
constexpr uint8_t link_header_more = 0x00;  // first byte of every packet but the last
constexpr uint8_t link_header_last = 0x04;  // first byte of the last packet

constexpr int link_block_size = 128;
constexpr int link_packet_size = 129;
constexpr int link_id_size = 8;
constexpr int link_read_buf_size = 4100;  // the read transfer buffer
constexpr int link_image_size = image_size;  // the memory image
constexpr int link_filler_count = 50;

// radio_identify modes.
constexpr int link_mode_read = 0;
constexpr int link_mode_write = 1;

// Results.
constexpr int link_ok = 1;
constexpr int link_no_port = -1;    // port not opened, or the request not sent
constexpr int link_no_answer = -2;  // no 8-byte identification
constexpr int link_mismatch = -3;   // read: unknown identification; write: another model
constexpr int link_empty = -4;      // write: the radio answered eight 0xFF bytes
constexpr int link_lost = -5;       // a block (read) did not arrive, a packet (write) was not sent or acknowledged

// Called after each block with the blocks done and the blocks in all.
using LinkProgress = std::function<void(int done, int total)>;

// 128-byte blocks a model type transfers: 4, 16, 8, 20, 8, 32 for types
// 0..5; 0 for any other type.
int link_block_count(int model_type);

// The model type an identification block codes: (byte 0 AND 3) x 2 + bit 6
// of byte 1.
int link_id_model_type(const uint8_t* id);

// True when a read identification is one the program knows: bytes 4..7
// "254M", "253M" or "252M", byte 3 and byte 0 "0", "1" or "2".
bool link_id_known(const uint8_t* id);

// Opens the port, sends the request of mode, receives the 8-byte
// identification (left in line.rx_buf) and judges it. Read: 1 for a known
// identification, with *blocks set from it; otherwise -3. Write: 1 when
// accept_any is set or the answer equals model_id; -4 for eight 0xFF bytes;
// otherwise -3. -1 when the port cannot be opened or the request not sent,
// -2 when no 8-byte answer came. Sends nothing after the answer; the port
// stays open.
int radio_identify(SerialLine& line, int mode, const uint8_t* model_id, bool accept_any, int* blocks = nullptr);

// After an accepted read identification: ACK, then blocks blocks of 128
// bytes into buf (cleared first; block i at 128 x i) with nothing sent
// between them, then 50 filler bytes when blocks is 4 or 16, and ACK.
// 1, or -5 after sending NAK when a block did not arrive.
int radio_read_blocks(SerialLine& line, int blocks, std::span<uint8_t, link_read_buf_size> buf,
                      const LinkProgress& progress = {});

// How a write that was broken off ended: the packet it stopped at (from 1)
// and whether that packet went out whole and only its acknowledgement was
// missing. The radio keeps each packet as it comes, so once the first one
// has gone out it holds part of the new programming and part of the old.
struct LinkWriteEnd {
  int packet = 0;       // 0: the write ran to its end
  int packets = 0;      // packets in all
  bool no_ack = false;  // sent whole, acknowledgement missing
};

// After an accepted write identification: ACK, then blocks packets of the
// header (0x00, 0x04 for the last) and 128 image bytes, each followed by one
// byte from the radio, whatever its value. 1, or -5 after sending NAK when a
// packet could not be sent or its acknowledgement did not arrive (*end, when
// given, then says which, and the trace notes it).
int radio_write_blocks(SerialLine& line, int blocks, std::span<const uint8_t, link_image_size> image,
                       const LinkProgress& progress = {}, LinkWriteEnd* end = nullptr);

// A whole read: identification (NAK after -2 or -3), the blocks into buf.
// Returns 1, -1, -2, -3 or -5; the port is closed on return. buf holds the
// image only when the result is 1.
int radio_read(SerialLine& line, std::span<uint8_t, link_read_buf_size> buf, const LinkProgress& progress = {});

// A whole write of model_type's blocks of image: identification against
// model_id (NAK after -2, -3 or -4), the packets. Returns 1, -1, -2, -3, -4
// or -5; the port is closed on return. A model type without blocks sends
// nothing and returns -1.
int radio_write(SerialLine& line, std::span<const uint8_t, link_image_size> image, int model_type,
                const uint8_t* model_id, bool accept_any, const LinkProgress& progress = {},
                LinkWriteEnd* end = nullptr);

}  // namespace marlo
