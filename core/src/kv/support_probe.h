// The capability probes of the factory settings: a value that begins with "yes", read
// once per process and kept.
#ifndef VEMO_CORE_SUPPORT_PROBE_H_
#define VEMO_CORE_SUPPORT_PROBE_H_

namespace vemo::core {

class SupportProbe {
 public:
  explicit SupportProbe(const char* key) : key_(key) {}

  // 1 when the factory settings' value of the key begins with "yes" in any case, else
  // 0 (also when it cannot be read); read at the first call only.
  int Answer();

 private:
  const char* key_;
  bool asked_ = false;
  int answer_ = 0;
};

}  // namespace vemo::core

#endif  // VEMO_CORE_SUPPORT_PROBE_H_
