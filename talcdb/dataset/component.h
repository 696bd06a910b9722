// TComponent: the minimal owner notion of the component layer.
//
// A component has a name (used in error messages as "<name>: ...") and an
// optional owner. The owner destroys the components it owns, last first,
// when it is destroyed; a component destroyed earlier leaves its owner's
// list itself. The loading and design-time flags exist because several
// setters behave differently while a component is read from a stream or
// edited at design time; nothing in this program sets them except tests.
// Not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talcdb {

class TComponent;

// A component's progress through a long operation, in percent.
using ComponentProgressEvent = std::function<void(TComponent& sender, std::int32_t percent)>;

class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& name) { name_ = name; }
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }

  bool Loading() const { return loading_; }
  bool Designing() const { return designing_; }
  bool Destroying() const { return destroying_; }
  // Marks the component as being read; EndLoading runs Loaded().
  void BeginLoading() { loading_ = true; }
  void EndLoading();
  void SetDesigning(bool on) { designing_ = on; }

 protected:
  // Runs once loading has ended.
  virtual void Loaded() {}
  // Destroys the owned components now (derived destructors that must see
  // their owned components go before their own state call it first).
  void DestroyComponents();
  void MarkDestroying() { destroying_ = true; }

 private:
  void Remove(TComponent* component);

  std::string name_;
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool loading_ = false;
  bool designing_ = false;
  bool destroying_ = false;
};

}  // namespace talcdb
