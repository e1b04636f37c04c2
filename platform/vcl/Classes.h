// The component model: an owner destroys what it owns, and tells its other
// components when one of them goes away.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TOperation { opInsert, opRemove };

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner) : fOwner(AOwner) {}
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return fOwner; }
  std::string Name;

  // Takes ownership of a component made for this owner and returns it.
  template <class T>
  T* InsertComponent(std::unique_ptr<T> component) {
    T* raw = component.get();
    fComponents.push_back(std::move(component));
    NotifyAll(raw, TOperation::opInsert);
    return raw;
  }

  // Makes a component owned by this one: Own<TTimer>() constructs TTimer(this).
  template <class T, class... Args>
  T* Own(Args&&... args) {
    return InsertComponent(std::make_unique<T>(this, std::forward<Args>(args)...));
  }

  // Destroys an owned component now; the others are told first.
  void FreeComponent(TComponent* component);

  int ComponentCount() const { return static_cast<int>(fComponents.size()); }
  TComponent* Components(int index) const { return fComponents[static_cast<std::size_t>(index)].get(); }

  // Called on every component of the owner when one is inserted or removed.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void NotifyAll(TComponent* AComponent, TOperation Operation);

  TComponent* fOwner;
  std::vector<std::unique_ptr<TComponent>> fComponents;
};

// An ordered list of text lines; OnChange fires after every change.
class TStrings {
 public:
  int Count() const { return static_cast<int>(fLines.size()); }
  const std::string& operator[](int index) const { return fLines.at(static_cast<std::size_t>(index)); }
  const std::vector<std::string>& Lines() const { return fLines; }
  void Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  std::string Text() const;  // lines joined, each ending in a line feed

  // index of the change (-1 for a clear), the line concerned
  std::function<void(int Index, const std::string& Line)> OnInsert;
  TNotifyEvent OnChange;

 private:
  void Changed();
  std::vector<std::string> fLines;
};
