// The shipped identity-translation plug-in loads the way libnfsidmap loads it.
#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

TEST(NfsidmapPluginTest, StaticPluginLoadsAfterTheLibraryAndHasItsEntryPoint) {
  // The plug-in takes its helpers from the library, which must be loaded first.
  void* library = dlopen(NFSIDMAP_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(library, nullptr) << dlerror();
  void* plugin = dlopen(NFSIDMAP_STATIC_PLUGIN, RTLD_NOW);
  ASSERT_NE(plugin, nullptr) << dlerror();
  EXPECT_NE(dlsym(plugin, "libnfsidmap_plugin_init"), nullptr) << dlerror();
  dlclose(plugin);
  dlclose(library);
}

}  // namespace
