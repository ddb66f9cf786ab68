#pragma once
// The host application's static methods, looked up by class path, method
// name and signature. The embedding host registers what it offers at
// start-up; the game asks for a method each time it calls one.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

class HostBridge {
 public:
  using IntOfInt = std::function<int(int)>;         // "(I)I"
  using IntOfNone = std::function<int()>;           // "()I"
  using TextOfNone = std::function<std::string()>;  // "()Ljava/lang/String;"
  using Method = std::variant<IntOfInt, IntOfNone, TextOfNone>;

  static HostBridge& Instance();

  void Register(std::string_view classPath, std::string_view name, std::string_view signature, Method method);
  void Unregister(std::string_view classPath, std::string_view name, std::string_view signature);
  void Clear();

  // The method registered under exactly these three names, of the expected
  // kind; empty when there is none.
  template <typename Fn>
  Fn Find(std::string_view classPath, std::string_view name, std::string_view signature) const {
    std::lock_guard lock(m_Mutex);
    const auto it = m_mapMethod.find(Key(classPath, name, signature));
    if (it == m_mapMethod.end()) return {};
    const Fn* fn = std::get_if<Fn>(&it->second);
    return fn ? *fn : Fn{};
  }

 private:
  using MethodKey = std::tuple<std::string, std::string, std::string>;
  static MethodKey Key(std::string_view c, std::string_view n, std::string_view s) {
    return {std::string(c), std::string(n), std::string(s)};
  }

  mutable std::mutex m_Mutex;
  std::map<MethodKey, Method> m_mapMethod;
};
