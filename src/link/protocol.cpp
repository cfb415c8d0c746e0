// The exchange with the radio: identification, then the memory image (protocol.h).
#include "link/protocol.h"

#include <algorithm>
#include <cstring>

#include "platform/serial/trace.h"
#include "radio/radio.h"

namespace marlo {
namespace {

// Hands back serial_send's result, 1 or -1. Callers that need the byte to have gone out compare it
// with 1, the others drop it.
int send_byte(SerialLine& line, uint8_t b) { return serial_send(line, &b, 1); }

bool is_digit_012(uint8_t b) { return b == '0' || b == '1' || b == '2'; }

// The transfer has gone wrong: tell the radio, whatever the line can still do.
int abort_transfer(SerialLine& line) {
  // The result is dropped because the line may already be dead; the caller gets link_lost either
  // way.
  send_byte(line, link_nak);
  return link_lost;
}

}  // namespace

int link_block_count(int model_type) {
  // The 0 for an unknown type is what radio_write tests to refuse a transfer before it opens the
  // port.
  if (model_type < 0 || model_type >= model_type_count) return 0;
  return image_used_size(model_type) / link_block_size;
}

// For example, id[0] = '1' (0x31) gives 1 x 2 = 2, and id[1] = 0x40 adds 1, so the type is 3.
int link_id_model_type(const uint8_t* id) { return (id[0] & 3) * 2 + ((id[1] >> 6) & 1); }

bool link_id_known(const uint8_t* id) {
  bool code = std::memcmp(id + 4, "254M", 4) == 0 || std::memcmp(id + 4, "253M", 4) == 0 ||
              std::memcmp(id + 4, "252M", 4) == 0;
  // The test on id[0] also bounds the model type: '0' to '2' code types 0 to 5, while '3' would
  // give 6 or 7.
  return code && is_digit_012(id[3]) && is_digit_012(id[0]);
}

int radio_identify(SerialLine& line, int mode, const uint8_t* model_id, bool accept_any, int* blocks) {
  if (serial_open(line) != 1) return link_no_port;
  if (send_byte(line, mode == link_mode_read ? link_read_request : link_write_request) != 1) return link_no_port;
  if (serial_receive(line, link_id_size) != 1) return link_no_answer;
  // id points into the line's receive buffer, which the next serial_receive clears. A caller that
  // wants to keep the identification must copy it before the blocks or packets start.
  const uint8_t* id = line.rx_buf;
  if (mode == link_mode_read) {
    if (!link_id_known(id)) return link_mismatch;
    if (blocks) *blocks = link_block_count(link_id_model_type(id));
    return link_ok;
  }
  // accept_any is tested first, so with it even eight 0xFF bytes count as link_ok and link_empty
  // is never returned.
  if (accept_any || (model_id && std::memcmp(id, model_id, link_id_size) == 0)) return link_ok;
  bool empty = std::all_of(id, id + link_id_size, [](uint8_t b) { return b == 0xFF; });
  return empty ? link_empty : link_mismatch;
}

int radio_read_blocks(SerialLine& line, int blocks, std::span<uint8_t, link_read_buf_size> buf,
                      const LinkProgress& progress) {
  // Bounds the copy offsets below: the highest block index stays inside one memory image.
  blocks = std::clamp(blocks, 0, link_image_size / link_block_size);
  send_byte(line, link_ack);
  // Blocks beyond the count stay zero. After a failure buf still holds the blocks that came before
  // it.
  std::fill(buf.begin(), buf.end(), uint8_t{0});
  for (int i = 0; i < blocks; ++i) {
    if (serial_receive(line, link_block_size) != 1) return abort_transfer(line);
    std::memcpy(buf.data() + i * link_block_size, line.rx_buf, link_block_size);
    if (progress) progress(i + 1, blocks);
  }
  // Every block is already in buf here, so neither this send nor the closing ACK can change the
  // result.
  if (blocks == 4 || blocks == 16) {
    uint8_t fill[link_filler_count];
    std::memset(fill, link_filler, sizeof fill);
    serial_send(line, fill, sizeof fill);
  }
  send_byte(line, link_ack);
  return link_ok;
}

int radio_write_blocks(SerialLine& line, int blocks, std::span<const uint8_t, link_image_size> image,
                       const LinkProgress& progress, LinkWriteEnd* end) {
  blocks = std::clamp(blocks, 0, link_image_size / link_block_size);
  // Set before the first byte goes out, so packet stays 0 unless broken_off fills it in.
  if (end) *end = LinkWriteEnd{0, blocks, false};
  // Broken off at packet i: the radio holds the packets before it (and
  // perhaps this one) over its old programming.
  auto broken_off = [&](int i, bool no_ack) {
    // i counts from 0 and the report from 1: a break at i = 2 is packet 3, with packets 1 and 2
    // acknowledged.
    if (end) *end = LinkWriteEnd{i + 1, blocks, no_ack};
    if (line.trace)
      line.trace->note("write broken off at packet " + std::to_string(i + 1) + " of " + std::to_string(blocks) +
                       (no_ack ? " (no acknowledgement)" : " (not sent)") +
                       ": the radio holds an incomplete programming");
    return abort_transfer(line);
  };
  send_byte(line, link_ack);
  uint8_t packet[link_packet_size];
  for (int i = 0; i < blocks; ++i) {
    // With 4 blocks the headers are 00 00 00 04; a single block would carry 04 at once.
    packet[0] = i == blocks - 1 ? link_header_last : link_header_more;
    std::memcpy(packet + 1, image.data() + i * link_block_size, link_block_size);
    if (serial_send(line, packet, link_packet_size) != 1) return broken_off(i, false);
    // Only the arrival of a byte counts. The next packet waits for it, and the receive overwrites
    // the identification in rx_buf.
    if (serial_receive(line, 1) != 1) return broken_off(i, true);
    if (progress) progress(i + 1, blocks);
  }
  return link_ok;
}

int radio_read(SerialLine& line, std::span<uint8_t, link_read_buf_size> buf, const LinkProgress& progress) {
  int blocks = 0;
  int r = radio_identify(line, link_mode_read, nullptr, false, &blocks);
  // Comes before the block transfer, which sends its own NAK on failure, so a lost block is not
  // answered twice. After link_no_port nothing is sent.
  if (r == link_no_answer || r == link_mismatch) send_byte(line, link_nak);
  if (r == link_ok) r = radio_read_blocks(line, blocks, buf, progress);
  serial_close(line);
  return r;
}

int radio_write(SerialLine& line, std::span<const uint8_t, link_image_size> image, int model_type,
                const uint8_t* model_id, bool accept_any, const LinkProgress& progress, LinkWriteEnd* end) {
  int blocks = link_block_count(model_type);
  // Checked before radio_identify, so the port is not even opened.
  if (blocks == 0) return link_no_port;
  // The block count comes from model_type, not from the radio's answer, so accept_any does not
  // change how much is sent.
  int r = radio_identify(line, link_mode_write, model_id, accept_any);
  if (r == link_no_answer || r == link_mismatch || r == link_empty) send_byte(line, link_nak);
  if (r == link_ok) r = radio_write_blocks(line, blocks, image, progress, end);
  serial_close(line);
  return r;
}

}  // namespace marlo
