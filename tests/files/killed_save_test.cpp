// File Save killed at random moments: a child process saves over and over
// through the real dialogs on the headless back end, the two sets in turn,
// until it is killed. The data file is always wholly one of the two, and the
// folder keeps nothing else once the next save has run.
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "files/data_files.h"
#include "files/fixture.h"
#include "platform/kill_support.h"

namespace marlo {
namespace {

using test::get_file;

void set_message(int which) { set_field(edit.embedded_message, which ? "NEW SET" : "OLD SET"); }

class KilledSaveTest : public FilesTest {
 protected:
  // File Save, Ok on the overwrite warning.
  void save() {
    h.run([] { file_save(); });
    h.left();
    h.enter();
  }
};

TEST_F(KilledSaveTest, LeavesTheOldFileOrTheNewAndNothingElse) {
  const std::string name = field_text(edit.file_name), file = data + "/" + name;
  std::string bytes[2];
  for (int i = 0; i < 2; ++i) {
    set_message(i);
    bytes[i] = encoded(image_used_size(edit.model_type));
  }
  test::put_file(file, bytes[0]);

  // How long one save takes here, so the kills spread over whole saves.
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    set_message(i % 2);
    save();
    ASSERT_TRUE(h.finished());
  }
  const long save_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 5;
  h.stop();  // no program thread while forking

  std::mt19937 moments = test::kill_moments();
  std::vector<pid_t> killed;
  std::vector<std::string> before;  // what the last kill left
  int leaving = 0;
  for (int k = 0; k < 50; ++k) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      for (int i = 0; getppid() == parent; ++i) {
        set_message((k + i) % 2);
        save();
        if (!h.finished()) _exit(3);
        if (i == 0 && write(ready[1], "r", 1) != 1) _exit(3);
      }
      _exit(0);
    }
    close(ready[1]);
    SCOPED_TRACE("kill " + std::to_string(k));
    // Its first save is done, and with it the sweep of what the last kill left.
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    const bool saving = poll(&p, 1, 60000) == 1 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    const long at = static_cast<long>(moments() % static_cast<unsigned>(3 * save_us + 1));
    test::kill_after(pid, at);
    killed.push_back(pid);
    ASSERT_TRUE(saving) << "the child did not save";
    for (const std::string& n : before) EXPECT_FALSE(test::host_exists(data + "/" + n)) << n << " was not removed";

    const std::string now = get_file(file);
    EXPECT_TRUE(now == bytes[0] || now == bytes[1]) << "torn after " << at << " us: " << now.size() << " bytes";
    before = test::names_besides(data, name);
    EXPECT_EQ(test::not_a_temporary_of(before, killed), "") << "after " << at << " us";
    leaving += !before.empty();
  }
  std::cout << leaving << " of 50 kills left a temporary file, for the next save to remove\n";

  set_message(1);
  save();
  EXPECT_EQ(get_file(file), bytes[1]);
  EXPECT_EQ(test::names_besides(data, name), std::vector<std::string>{});
}

}  // namespace
}  // namespace marlo
