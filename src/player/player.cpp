#include "player/player.h"

#include "shell/globals.h"

namespace game {

RT_KIND(player, "player", "")

void hero_base::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    v.var("key_up", key_up);
    v.var("key_down", key_down);
    v.var("key_left", key_left);
    v.var("key_right", key_right);
    v.var("key_a", key_a);
    v.var("key_b", key_b);
    v.var("key_x", key_x);
    v.var("key_righttrigger", key_righttrigger);
    v.var("key_jump", key_jump);
    v.var("playeraction", playeraction);
    v.var("key_attack", key_attack);
    v.var("HD_modifier", HD_modifier);
    v.var("grav", grav);
    v.var("hsp", hsp);
    v.var("vsp", vsp);
    v.var("hcarry", hcarry);
    v.var("vcarry", vcarry);
    v.var("jumpspeed", jumpspeed);
    v.var("movespeed", movespeed);
    v.var("dir", dir);
    v.var("lifestate", lifestate);
    v.var("prevlifestate", prevlifestate);
    v.var("alpha", alpha);
    v.var("movingcannon", movingcannon);
    v.var("attacking", attacking);
    v.var("onladder", onladder);
    v.var("climb", climb);
    v.var("laddertop", laddertop);
    v.var("holdingkey", holdingkey);
    v.var("holdingsword", holdingsword);
    v.var("boneinv", boneinv);
    v.var("pos", pos);
    v.var("grounded", grounded);
    v.var("collision", collision);
    v.var("collision2", collision2);
    v.var("color", color);
}

void player::vars(rt::VarVisitor& v) {
    hero_base::vars(v);
    v.var("firstframe", firstframe);
    v.var("restart_timer", restart_timer);
    v.var("roomname", roomname);
    v.var("doortimer", doortimer);
    v.var("landed", landed);
    v.var("prevlanded", prevlanded);
}

void player::on_create() {
    roomname = world().room_name();
    set_sprite("player_stand");
    set_mask(&world().sprite("player_mask"));
    image_speed = 0;  // only the end-frame handler changes the hero's frames
}

}  // namespace game
