#pragma once
// The SX tones and NSX codes offered for picking (the list window, the
// report). They are a picking aid only: any SX tone from 67.0 to 250.3 Hz in
// tenths and any three octal digits can be typed and stored.
#include <array>
#include <cstdint>

namespace marlo {

// SX tones in tenths of a hertz, in the order the list shows them.
inline constexpr std::array<uint16_t, 38> sx_tone_list = {
    670,  719,  747,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035,
    1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1622,
    1679, 1738, 1799, 1862, 1928, 2035, 2107, 2181, 2257, 2338, 2418, 2503};

// NSX codes, three octal digits each, in the order the list shows them.
inline constexpr std::array<const char*, 83> nsx_code_list = {
    "023", "025", "026", "031", "032", "043", "047", "051", "054", "065", "071", "072", "073", "074",
    "114", "115", "116", "125", "131", "132", "134", "143", "152", "155", "156", "162", "165", "172",
    "174", "205", "223", "226", "243", "244", "245", "251", "261", "263", "265", "271", "306", "311",
    "315", "331", "343", "346", "351", "364", "365", "371", "411", "412", "413", "423", "431", "432",
    "445", "464", "465", "466", "503", "506", "516", "532", "546", "565", "606", "612", "624", "627",
    "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

}  // namespace marlo
