// Read before every C++ source with GCC 12 (CMakeLists.txt): the standard
// <string> with -Wrestrict off inside it, so that GCC 12's false alarm about
// the library's own memcpy (its bug 105329, when operator+ or assign of a
// short literal is inlined at -O2) is not printed, while the program's own
// code keeps the warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
