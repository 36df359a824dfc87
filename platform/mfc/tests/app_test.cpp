// The application of a class-library module starts at the module's first export call and ends, once,
// when the module goes (here: with the process that loaded it).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What the module's application logged in a process that loads it, makes `calls` export calls and exits.
std::string LifeOfTheModule(int calls) {
  std::string log = "/tmp/mfc_app_test_" + std::to_string(getpid()) + ".log";
  unlink(log.c_str());
  pid_t child = fork();
  if (child == 0) {
    void* lib = dlopen(MFC_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!lib) _exit(2);
    reinterpret_cast<void (*)(const char*)>(dlsym(lib, "LogInto"))(log.c_str());
    auto* name = reinterpret_cast<const char* (*)()>(dlsym(lib, "AppName"));
    for (int i = 0; i < calls; ++i)
      if (std::string(name()) != "mfc_test_module") _exit(3);
    std::exit(0);  // the static objects go, as at the end of a host
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  unlink(log.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text.str() : "child failed";
}

}  // namespace

TEST(App, TheApplicationStartsAtTheFirstCallAndExitsOnceBeforeItGoes) {
  EXPECT_EQ(LifeOfTheModule(3), "start\nexit\n");
  EXPECT_EQ(LifeOfTheModule(0), "") << "never started, so it does not exit either";
}
