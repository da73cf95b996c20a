// The book's own strings, as its author wrote them in UTF-8.
var shapedStrings = { arrow: 'é → 中', greeting: "Καλώς ήρθατε" };

// Colours the element with the given id by whether `ok` holds.
function shapedCheck(id, ok) {
  document.getElementById(id).className = "block " + (ok ? "passed" : "failed");
}
