/*
 * Keeps both ends of the ownership link in step: the constructor enters a component in its owner's
 * list, the destructor takes it out.
 */
#include "talcdb/dataset/component.h"

#include <algorithm>

namespace talcdb {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  DestroyComponents();
  if (owner_ != nullptr) owner_->Remove(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // With the owner cleared, the child's destructor skips Remove; its entry is already gone from
    // the list.
    last->owner_ = nullptr;
    delete last;
  }
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
}

void TComponent::EndLoading() {
  loading_ = false;
  Loaded();
}

}  // namespace talcdb
