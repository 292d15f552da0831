# Loads the SpriteFrames resource named by FLIM_FRAMES (a res:// path) the
# way a game does, and prints what Godot made of it as one JSON line: each
# animation's speed, loop and frames (their regions of the sheet), and the
# alpha Godot reads at the pixels given.
extends SceneTree

func _init():
	var frames = load(OS.get_environment("FLIM_FRAMES"))
	if frames == null:
		print("FRAMES null")
		quit(1)
		return
	var out = {"animations": []}
	var sheet = null
	for name in frames.get_animation_names():
		var regions = []
		for i in range(frames.get_frame_count(name)):
			var t = frames.get_frame(name, i)
			regions.append([t.region.position.x, t.region.position.y, t.region.size.x, t.region.size.y])
			sheet = t.atlas
		out["animations"].append({"name": name, "speed": frames.get_animation_speed(name),
				"loop": frames.get_animation_loop(name), "regions": regions})
	var image = sheet.get_data()
	image.lock()
	out["size"] = [image.get_width(), image.get_height()]
	out["alphas"] = [image.get_pixel(3, 3).a, image.get_pixel(4, 3).a, image.get_pixel(0, 0).a]
	image.unlock()
	print("FRAMES " + to_json(out))
	quit()
